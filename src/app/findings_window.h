// The drawing check's findings: a window of its own beside the main window, so the three tab
// pages keep their layout. A table lists severity, kind, drawing and message; choosing a row
// asks for the finding to be shown in the drawing view.
#pragma once

#include <QWidget>
#include <vector>

#include "check/drawing_check.h"

class QLabel;
class QTableWidget;

namespace torvane::app {

class FindingsWindow : public QWidget {
    Q_OBJECT
public:
    explicit FindingsWindow(QWidget* parent = nullptr);

    // Replaces the list with the findings of a check; the line above the table sums it up.
    void setResult(const DrawingCheckResult& result);
    const std::vector<Finding>& findings() const noexcept { return findings_; }
    // The finding of the current row; nullptr when no row is current.
    const Finding* currentFinding() const;
    // After a document was closed: its findings leave the list, those of the documents after it
    // take the indexes those documents now have.
    void forgetDocument(int closedIndex);

signals:
    // A row became the current one (by click, keys or selectRow), or the current row was
    // clicked again (the view may have been panned or zoomed away from it since).
    void findingChosen(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillTable();

    // Whether the mouse button went down on the row that was already current.
    bool pressedOnCurrentRow_ = false;

    QLabel* summary_;
    QTableWidget* table_;
    std::vector<Finding> findings_;
};

} // namespace torvane::app
