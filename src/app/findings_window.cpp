#include "app/findings_window.h"

#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace torvane::app {
namespace {

enum Column { SeverityColumn, KindColumn, DrawingColumn, MessageColumn, ColumnCount };

QString severityCaption(Severity severity)
{
    return severity == Severity::Error ? QStringLiteral("エラー") : QStringLiteral("警告");
}

QString summaryText(const DrawingCheckResult& result)
{
    const auto errors = std::count_if(result.findings.begin(), result.findings.end(),
                                      [](const Finding& f) { return f.severity == Severity::Error; });
    const auto warnings = static_cast<long long>(result.findings.size()) - errors;
    QString text =
        result.findings.empty()
            ? QStringLiteral("図面 %1 枚を調べました．問題は見つかりませんでした．").arg(result.documentsChecked)
            : QStringLiteral("図面 %1 枚を調べました．エラー %2 件，警告 %3 件．")
                  .arg(result.documentsChecked)
                  .arg(errors)
                  .arg(warnings);
    if (result.end == CommandEnd::Stopped)
        text += QStringLiteral(" 中止したため，残りの図面は調べていません．");
    return text;
}

} // namespace

FindingsWindow::FindingsWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("CheckFindings"));
    setWindowTitle(QStringLiteral("図面チェック"));
    summary_ = new QLabel;
    summary_->setObjectName(QStringLiteral("CheckSummary"));
    summary_->setWordWrap(true);
    table_ = new QTableWidget(0, ColumnCount);
    table_->setObjectName(QStringLiteral("CheckFindingsTable"));
    table_->setHorizontalHeaderLabels(
        {QStringLiteral("重要度"), QStringLiteral("種類"), QStringLiteral("図面"), QStringLiteral("内容")});
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->setWordWrap(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(summary_);
    layout->addWidget(table_);
    resize(640, 300);
    connect(table_, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (row >= 0 && row < static_cast<int>(findings_.size()))
            emit findingChosen(row);
    });
    // A click on a row that becomes current is answered above; one on the current row shows
    // its finding again.
    table_->viewport()->installEventFilter(this);
    connect(table_, &QTableWidget::cellClicked, this, [this](int row) {
        if (pressedOnCurrentRow_ && row >= 0 && row < static_cast<int>(findings_.size()))
            emit findingChosen(row);
    });
}

bool FindingsWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == table_->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto* press = static_cast<QMouseEvent*>(event);
        const int row = table_->rowAt(press->position().toPoint().y());
        pressedOnCurrentRow_ = row >= 0 && row == table_->currentRow();
    }
    return QWidget::eventFilter(watched, event);
}

void FindingsWindow::setResult(const DrawingCheckResult& result)
{
    findings_ = result.findings;
    summary_->setText(summaryText(result));
    fillTable();
}

const Finding* FindingsWindow::currentFinding() const
{
    const int row = table_->currentRow();
    return row >= 0 && row < static_cast<int>(findings_.size()) ? &findings_[static_cast<std::size_t>(row)] : nullptr;
}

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
    fillTable();
}

void FindingsWindow::fillTable()
{
    const QSignalBlocker blocker(table_);
    table_->clearContents();
    table_->setRowCount(static_cast<int>(findings_.size()));
    for (int row = 0; row < static_cast<int>(findings_.size()); ++row) {
        const Finding& f = findings_[static_cast<std::size_t>(row)];
        const QString texts[ColumnCount] = {severityCaption(f.severity), QString::fromUtf8(findingKindName(f.kind)),
                                            QString::fromStdString(f.documentName), QString::fromStdString(f.message)};
        for (int column = 0; column < ColumnCount; ++column)
            table_->setItem(row, column, new QTableWidgetItem(texts[column]));
        // The message is one line, often wider than the column.
        table_->item(row, MessageColumn)->setToolTip(texts[MessageColumn]);
        if (f.severity == Severity::Error)
            table_->item(row, SeverityColumn)->setForeground(QColor(200, 0, 0));
    }
    table_->setCurrentCell(-1, -1);
    table_->resizeColumnsToContents();
}

} // namespace torvane::app
