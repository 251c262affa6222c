/*
 * Shows the findings of a drawing check in a table filtered by kind, severity and acceptance, and
 * lets the user accept a finding with a reason, stored in the file given by
 * setAcceptedFindingsPlace. setResult copies the findings, reads the accepted-findings file,
 * matches each finding to an accepted entry in acceptance_ through markAccepted, then rebuilds the
 * kind filter and the table; forgetDocument and acceptFinding repeat those last three steps after
 * changing their state. rows_ maps each shown row to an index in findings_, and findingChosen
 * carries that index when a row becomes current or is clicked again. fillTable indexes acceptance_
 * alongside findings_, so markAccepted must run after every change to findings_.
 */
#include "app/findings_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "app/core_texts.h"
#include "shell/error.h"

namespace torvane::app {
namespace {

// ColumnCount sizes both the table and the per-row text array in fillTable.
enum Column { SeverityColumn, KindColumn, DrawingColumn, MessageColumn, ReasonColumn, ColumnCount };
// Match the positions of severityFilter_'s items, added in the same order in the constructor.
enum SeverityChoice { AnySeverity, ErrorsOnly, WarningsOnly };

// The kind as the window names it; the command line's name of the kind is its tool tip.
QString kindCaption(FindingKind kind)
{
    // A kind not listed gets the command line's name instead.
    switch (kind) {
    case FindingKind::NearMiss:
        return FindingsWindow::tr("近接した未接続");
    case FindingKind::TJoint:
        return FindingsWindow::tr("交点マークのないT字");
    case FindingKind::JunctionWithoutMark:
        return FindingsWindow::tr("交点マークのない接続");
    case FindingKind::MarkFewEnds:
        return FindingsWindow::tr("分岐でない交点マーク");
    case FindingKind::DanglingEnd:
        return FindingsWindow::tr("開放端");
    case FindingKind::NetCutShort:
        return FindingsWindow::tr("たどり切れない配線");
    case FindingKind::NumberOnNoNet:
        return FindingsWindow::tr("配線にない線番");
    case FindingKind::NetTwoNumbers:
        return FindingsWindow::tr("線番が二つある配線");
    case FindingKind::NumberOnSeparateNets:
        return FindingsWindow::tr("別の配線に同じ線番");
    case FindingKind::TerminalNumberTwice:
        return FindingsWindow::tr("端子番号の重複");
    case FindingKind::TerminalWithoutNumber:
        return FindingsWindow::tr("番号のない端子");
    case FindingKind::ContactWithoutCoil:
        return FindingsWindow::tr("コイルのない接点");
    case FindingKind::CoilNameTwice:
        return FindingsWindow::tr("コイル名の重複");
    case FindingKind::LineOutsideLimits:
        return FindingsWindow::tr("図面範囲をはみ出す配線");
    case FindingKind::NetOutsideLimits:
        return FindingsWindow::tr("図面範囲外の配線");
    case FindingKind::NetWithoutNumber:
        return FindingsWindow::tr("線番のない配線");
    case FindingKind::LooksLikeWiring:
        return FindingsWindow::tr("配線に見えて配線でない図形");
    case FindingKind::ContactNotTallied:
        return FindingsWindow::tr("集計されない接点");
    }
    return QString::fromUtf8(findingKindName(kind));
}

QString severityCaption(Severity severity)
{
    return severity == Severity::Error ? FindingsWindow::tr("エラー") : FindingsWindow::tr("警告");
}

} // namespace

// Rows are selected whole, one at a time, and not editable; the table changes only through
// fillTable.
FindingsWindow::FindingsWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("CheckFindings"));
    setWindowTitle(tr("図面チェック"));
    summary_ = new QLabel;
    summary_->setObjectName(QStringLiteral("CheckSummary"));
    summary_->setWordWrap(true);
    kindFilter_ = new QComboBox;
    kindFilter_->setObjectName(QStringLiteral("CheckKindFilter"));
    severityFilter_ = new QComboBox;
    severityFilter_->setObjectName(QStringLiteral("CheckSeverityFilter"));
    severityFilter_->addItems({tr("すべての重要度"), tr("エラー"), tr("警告")});
    showAccepted_ = new QCheckBox(tr("承認済みも表示"));
    showAccepted_->setObjectName(QStringLiteral("CheckShowAccepted"));
    table_ = new QTableWidget(0, ColumnCount);
    table_->setObjectName(QStringLiteral("CheckFindingsTable"));
    table_->setHorizontalHeaderLabels({tr("重要度"), tr("種類"), tr("図面"), tr("内容"), tr("承認理由")});
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setContextMenuPolicy(Qt::CustomContextMenu);
    table_->verticalHeader()->hide();
    table_->setWordWrap(false);
    auto* filters = new QHBoxLayout;
    filters->addWidget(kindFilter_);
    filters->addWidget(severityFilter_);
    filters->addWidget(showAccepted_);
    filters->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(summary_);
    layout->addLayout(filters);
    layout->addWidget(table_);
    resize(720, 320);
    // Cancelling the dialog or entering only spaces gives nullopt; the reason is returned trimmed.
    // The askReason member can be assigned another callable.
    askReason = [this](const Finding& f) -> std::optional<QString> {
        bool ok = false;
        const QString reason =
            QInputDialog::getText(this, tr("指摘の承認"), tr("承認する理由（%1）:").arg(kindCaption(f.kind)),
                                  QLineEdit::Normal, QString(), &ok);
        if (!ok || reason.trimmed().isEmpty())
            return std::nullopt;
        return reason.trimmed();
    };
    // A row that maps to no finding, such as -1 when the current cell is cleared, emits nothing;
    // fillTable blocks the table's signals, so refilling emits nothing either.
    connect(table_, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (const int index = findingOfRow(row); index >= 0)
            emit findingChosen(index);
    });
    // A click on a row that becomes current is answered above; one on the current row shows
    // its finding again.
    table_->viewport()->installEventFilter(this);
    connect(table_, &QTableWidget::cellClicked, this, [this](int row) {
        if (const int index = findingOfRow(row); pressedOnCurrentRow_ && index >= 0)
            emit findingChosen(index);
    });
    connect(table_, &QWidget::customContextMenuRequested, this, &FindingsWindow::showContextMenu);
    connect(kindFilter_, &QComboBox::currentIndexChanged, this, [this] { fillTable(); });
    connect(severityFilter_, &QComboBox::currentIndexChanged, this, [this] { fillTable(); });
    connect(showAccepted_, &QCheckBox::toggled, this, [this] { fillTable(); });
}

// Runs on the press, before the table moves its current row, so pressedOnCurrentRow_ records
// whether the press landed on the row already current; cellClicked, emitted later, reads it.
bool FindingsWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == table_->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto* press = static_cast<QMouseEvent*>(event);
        const int row = table_->rowAt(press->position().toPoint().y());
        pressedOnCurrentRow_ = row >= 0 && row == table_->currentRow();
    }
    return QWidget::eventFilter(watched, event);
}

void FindingsWindow::setAcceptedFindingsPlace(AcceptedFindingsPlace place)
{
    place_ = std::move(place);
}

// The accepted findings are read afresh each time; a read failure leaves an empty set and its text
// in acceptedProblem_, which shows in the summary and disables accepting. With no file set,
// nothing is accepted.
void FindingsWindow::setResult(const DrawingCheckResult& result)
{
    lastResult_.end = result.end;
    lastResult_.documentsChecked = result.documentsChecked;
    findings_ = result.findings;
    accepted_ = AcceptedFindings();
    acceptedProblem_.clear();
    if (!place_.file.empty()) {
        try {
            accepted_ = AcceptedFindings::read(place_.file);
        } catch (const Error& e) {
            acceptedProblem_ = shownText(e.userText());
        }
    }
    markAccepted();
    fillKindFilter();
    fillTable();
}

// Starts as one null per finding; acceptedEntries replaces it only when a file and both lookup
// functions are set.
void FindingsWindow::markAccepted()
{
    acceptance_.assign(findings_.size(), nullptr);
    if (!place_.file.empty() && place_.handleOf && place_.drawingOf)
        acceptance_ = acceptedEntries(findings_, accepted_, place_.handleOf, place_.drawingOf);
}

bool FindingsWindow::isAccepted(int index) const
{
    return index >= 0 && index < static_cast<int>(acceptance_.size()) &&
           acceptance_[static_cast<std::size_t>(index)] != nullptr;
}

int FindingsWindow::findingOfRow(int row) const
{
    return row >= 0 && row < static_cast<int>(rows_.size()) ? rows_[static_cast<std::size_t>(row)] : -1;
}

const Finding* FindingsWindow::currentFinding() const
{
    const int index = findingOfRow(table_->currentRow());
    return index >= 0 ? &findings_[static_cast<std::size_t>(index)] : nullptr;
}

// remove_if moves the closed document's findings to the tail, erased below; later documents drop
// one index, so with document 1 closed a finding of document 3 becomes one of document 2. When no
// finding belongs to the closed document or any after it, nothing changes and nothing is
// refreshed.
void FindingsWindow::forgetDocument(int closedIndex)
{
    const auto gone = std::remove_if(findings_.begin(), findings_.end(),
                                     [closedIndex](const Finding& f) { return f.document == closedIndex; });
    if (gone == findings_.end() && std::none_of(findings_.begin(), findings_.end(),
                                                [closedIndex](const Finding& f) { return f.document > closedIndex; }))
        return;
    findings_.erase(gone, findings_.end());
    for (Finding& f : findings_) {
        if (f.document > closedIndex)
            --f.document;
    }
    // The names of the documents moved with them: the acceptance is looked up anew.
    markAccepted();
    fillKindFilter();
    fillTable();
}

// Returns an empty string on success, else the text to show. Handles are looked up for each entity
// of the finding before the file is read.
QString FindingsWindow::acceptFinding(int index, const QString& reason)
{
    if (index < 0 || index >= static_cast<int>(findings_.size()) || place_.file.empty())
        return tr("この指摘は承認できません．");
    const Finding& f = findings_[static_cast<std::size_t>(index)];
    std::vector<std::string> handles;
    for (cad::ObjectId id : f.entities)
        handles.push_back(place_.handleOf(f.document, id));
    try {
        // Read again: another designer's acceptances made meanwhile are kept.
        AcceptedFindings current = AcceptedFindings::read(place_.file);
        // The file is written only when add returns true; either way accepted_ takes the freshly
        // read set, so entries added by others show too.
        if (current.add(f.kind, place_.drawingOf(f.document), std::move(handles), reason.toStdString()))
            current.write(place_.file);
        accepted_ = std::move(current);
    } catch (const Error& e) {
        return shownText(e.userText());
    }
    markAccepted();
    fillKindFilter();
    fillTable();
    return {};
}

// Accepting is offered but disabled when there is no file, the finding is already accepted or the
// accepted file could not be read. A save failure is appended to the summary until fillTable next
// rewrites it.
void FindingsWindow::showContextMenu(const QPoint& at)
{
    const int index = findingOfRow(table_->rowAt(at.y()));
    if (index < 0)
        return;
    QMenu menu(this);
    QAction* accept = menu.addAction(tr("承認..."));
    accept->setEnabled(!place_.file.empty() && !isAccepted(index) && acceptedProblem_.isEmpty());
    if (menu.exec(table_->viewport()->mapToGlobal(at)) != accept)
        return;
    const std::optional<QString> reason = askReason(findings_[static_cast<std::size_t>(index)]);
    if (!reason)
        return;
    if (const QString problem = acceptFinding(index, *reason); !problem.isEmpty())
        summary_->setText(summary_->text() + tr(" 承認を保存できません: ") + problem);
}

// Signals are blocked so rebuilding does not call fillTable midway; callers run it afterwards.
// Only kinds that have findings are listed, each with its count.
void FindingsWindow::fillKindFilter()
{
    const QSignalBlocker blocker(kindFilter_);
    const QVariant chosen = kindFilter_->currentData();
    kindFilter_->clear();
    kindFilter_->addItem(tr("すべての種類"), QVariant());
    for (FindingKind kind : allFindingKinds) {
        const auto count =
            std::count_if(findings_.begin(), findings_.end(), [&](const Finding& f) { return f.kind == kind; });
        if (count > 0)
            kindFilter_->addItem(QStringLiteral("%1 (%2)").arg(kindCaption(kind)).arg(count), static_cast<int>(kind));
    }
    // The earlier choice is found again by its data; if no finding of that kind is left, findData
    // gives -1 and the choice falls back to item 0, all kinds.
    const int keep = chosen.isValid() ? kindFilter_->findData(chosen) : 0;
    kindFilter_->setCurrentIndex(std::max(keep, 0));
}

void FindingsWindow::fillTable()
{
    // Counts cover all findings, not only the shown rows; accepted ones are counted apart from
    // errors and warnings.
    long long errors = 0, warnings = 0, accepted = 0;
    for (std::size_t k = 0; k < findings_.size(); ++k) {
        if (acceptance_[k])
            ++accepted;
        else
            ++(findings_[k].severity == Severity::Error ? errors : warnings);
    }
    QString text = findings_.empty()
                       ? tr("図面 %1 枚を調べました．問題は見つかりませんでした．").arg(lastResult_.documentsChecked)
                       : tr("図面 %1 枚を調べました．エラー %2 件，警告 %3 件．")
                             .arg(lastResult_.documentsChecked)
                             .arg(errors)
                             .arg(warnings);
    if (accepted > 0)
        text += tr(" 承認済み %1 件．").arg(accepted);
    if (lastResult_.end == CommandEnd::Stopped)
        text += tr(" 中止したため，残りの図面は調べていません．");
    if (!acceptedProblem_.isEmpty())
        text += tr(" 承認済みの指摘を読めません: ") + acceptedProblem_;
    summary_->setText(text);

    const QVariant kind = kindFilter_->currentData();
    const int severity = severityFilter_->currentIndex();
    rows_.clear();
    // A finding gets a row only if it passes the kind, severity and accepted filters; rows_ keeps
    // its index in findings_.
    for (std::size_t k = 0; k < findings_.size(); ++k) {
        const Finding& f = findings_[k];
        if (kind.isValid() && static_cast<int>(f.kind) != kind.toInt())
            continue;
        if ((severity == ErrorsOnly && f.severity != Severity::Error) ||
            (severity == WarningsOnly && f.severity != Severity::Warning))
            continue;
        if (acceptance_[k] && !showAccepted_->isChecked())
            continue;
        rows_.push_back(static_cast<int>(k));
    }

    // Blocked so clearing the table and setting the current cell below emit no currentCellChanged,
    // hence no findingChosen.
    const QSignalBlocker blocker(table_);
    table_->clearContents();
    table_->setRowCount(static_cast<int>(rows_.size()));
    for (int row = 0; row < static_cast<int>(rows_.size()); ++row) {
        const std::size_t k = static_cast<std::size_t>(rows_[static_cast<std::size_t>(row)]);
        const Finding& f = findings_[k];
        const AcceptedFinding* a = acceptance_[k];
        const QString texts[ColumnCount] = {severityCaption(f.severity), kindCaption(f.kind),
                                            QString::fromStdString(f.documentName), shownText(f.text),
                                            a ? QString::fromStdString(a->reason) : QString()};
        for (int column = 0; column < ColumnCount; ++column) {
            auto* item = new QTableWidgetItem(texts[column]);
            // Accepted findings are drawn in the disabled text colour, and their errors are not
            // turned red below.
            if (a)
                item->setForeground(palette().color(QPalette::Disabled, QPalette::Text));
            table_->setItem(row, column, item);
        }
        // The message is one line, often wider than the column.
        table_->item(row, MessageColumn)->setToolTip(texts[MessageColumn]);
        table_->item(row, KindColumn)->setToolTip(QString::fromUtf8(findingKindName(f.kind)));
        if (f.severity == Severity::Error && !a)
            table_->item(row, SeverityColumn)->setForeground(QColor(200, 0, 0));
    }
    // No row is left current, so the next click on any row counts as a change of row.
    table_->setCurrentCell(-1, -1);
    table_->resizeColumnsToContents();
}

} // namespace torvane::app
