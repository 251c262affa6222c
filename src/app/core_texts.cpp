#include "app/core_texts.h"

#include <QCoreApplication>

namespace torvane::app {

QString coreText(const std::string& text)
{
    return QCoreApplication::translate("torvane", text.c_str());
}

} // namespace torvane::app
