// The about box ("バージョン情報"): product name, version and the maker's notice.
#pragma once

#include <QDialog>

namespace torvane::app {

class AboutBox : public QDialog {
    Q_OBJECT
public:
    explicit AboutBox(QWidget* parent = nullptr);
};

} // namespace torvane::app
