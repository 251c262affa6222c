// The drawing check's findings: a window of its own beside the main window, so the three tab
// pages keep their layout. A table lists severity, kind, drawing, message and, for an accepted
// finding, the reason it was accepted (the row greyed); choosing a row asks for the finding to
// be shown in the drawing view. The findings can be filtered by kind and severity, accepted
// ones are shown on request, and a right click accepts a finding with a reason, kept in the
// accepted findings' file beside the drawings.
#pragma once

#include <QWidget>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "check/accepted_findings.h"
#include "check/drawing_check.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QTableWidget;

namespace torvane::app {

// Where the accepted findings are kept and how a finding's drawing and entities are named there.
struct AcceptedFindingsPlace {
    std::filesystem::path file; // empty: findings cannot be accepted (no drawing files)
    std::function<std::string(std::int32_t document, cad::ObjectId id)> handleOf;
    std::function<std::string(std::int32_t document)> drawingOf;
};

class FindingsWindow : public QWidget {
    Q_OBJECT
public:
    explicit FindingsWindow(QWidget* parent = nullptr);

    // Where the next results' accepted findings are read from and written to; read anew with
    // each result.
    void setAcceptedFindingsPlace(AcceptedFindingsPlace place);
    // Replaces the list with the findings of a check; the line above the table sums it up. A
    // file of accepted findings that cannot be read is said there, and nothing is accepted.
    void setResult(const DrawingCheckResult& result);
    const std::vector<Finding>& findings() const noexcept { return findings_; }
    // The finding of the current row; nullptr when no row is current.
    const Finding* currentFinding() const;
    // Whether the finding (by its index in findings()) is accepted.
    bool isAccepted(int index) const;
    // After a document was closed: its findings leave the list, those of the documents after it
    // take the indexes those documents now have.
    void forgetDocument(int closedIndex);

    // Accepts the finding (by its index in findings()) with the reason and writes the file; an
    // error is returned as its message (empty: written).
    QString acceptFinding(int index, const QString& reason);
    // Asks for the reason of an acceptance (a dialog unless replaced, as tests do); nullopt: not
    // accepted.
    std::function<std::optional<QString>(const Finding&)> askReason;

signals:
    // A row became the current one (by click, keys or selectRow), or the current row was
    // clicked again (the view may have been panned or zoomed away from it since). index: the
    // finding's place in findings().
    void findingChosen(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillTable();
    void fillKindFilter();
    void markAccepted();
    void showContextMenu(const QPoint& at);
    int findingOfRow(int row) const;

    // Whether the mouse button went down on the row that was already current.
    bool pressedOnCurrentRow_ = false;

    QLabel* summary_;
    QComboBox* kindFilter_;
    QComboBox* severityFilter_;
    QCheckBox* showAccepted_;
    QTableWidget* table_;
    std::vector<Finding> findings_;
    DrawingCheckResult lastResult_;
    AcceptedFindingsPlace place_;
    AcceptedFindings accepted_;
    QString acceptedProblem_;                        // why the accepted findings could not be read
    std::vector<const AcceptedFinding*> acceptance_; // by finding
    std::vector<int> rows_;                          // the finding of each table row
};

} // namespace torvane::app
