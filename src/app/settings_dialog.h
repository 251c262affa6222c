// The settings dialog ("設定"): the names the tool looks for in a drawing and the sizes of the
// terminal arrangement diagram, one edit box per setting. "更新" accepts only when every number
// field reads as a number; otherwise it says which field holds what, and nothing is applied.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

class QLineEdit;

namespace torvane::app {

class Answerer;

class SettingsDialog : public QDialog {
    Q_OBJECT
public:
    SettingsDialog(Answerer& answerer, QWidget* parent = nullptr);

    // The field texts in the order of the settings table (Edit1 ... Edit18, Edit19, Edit20,
    // Edit23, Edit24, Edit25).
    void setFieldTexts(const std::vector<std::string>& texts);
    std::vector<std::string> fieldTexts() const;
    // The edit box of a field by its name ("Edit16").
    QLineEdit* field(const QString& name) const;

public slots:
    // "更新": checks the number fields, then closes with OK.
    void acceptIfValid();

private:
    void makeRoomForCaptions();
    void buildNameGroup();
    void buildDiagramGroup();
    void buildRelayGroup();
    // A field, named for screen readers by the caption(s) that label it on screen.
    QLineEdit* addEdit(QWidget* parent, const char* name, const QString& accessibleName, int left, int top, int width,
                       int height);

    Answerer& answerer_;
    std::vector<QLineEdit*> fields_;
};

} // namespace torvane::app
