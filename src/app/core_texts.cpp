/*
 * Translates the core's texts through Qt under the context "torvane"; shownText translates every
 * pattern a UserText asks for, then fills it.
 */
#include "app/core_texts.h"

#include <QCoreApplication>

namespace torvane::app {

QString coreText(const std::string& text)
{
    return QCoreApplication::translate("torvane", text.c_str());
}

QString shownText(const UserText& text)
{
    return QString::fromStdString(
        text.text([](const std::string& pattern) { return coreText(pattern).toStdString(); }));
}

} // namespace torvane::app
