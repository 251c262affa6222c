// The lists as the user sees them: a table view over the core's TextGrid. What a command writes
// into the grid is what the view shows after refresh(); the view writes back what the user
// changes (current row, scroll position, edited cells, the number of rows in sight).
#pragma once

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QTableView>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "shell/text_grid.h"

namespace torvane::app {

// A TextGrid as a Qt table: grid row r + 1 is model row r (grid row 0 is the header).
class TextGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    TextGridModel(TextGrid& grid, int fixedColumns, bool editable, QObject* parent = nullptr);

    TextGrid& grid() noexcept { return grid_; }
    int fixedColumns() const noexcept { return fixedColumns_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    // Tells the view about changes made to the grid since the last call. Returns whether the
    // shape (rows or columns) changed.
    bool refresh();
    // The grid changed only by what the view itself wrote back: nothing to show anew.
    void acceptOwnChange(std::uint64_t revisionBefore);
    // What an edit of a cell must satisfy: the check gives why a text is refused (empty when it
    // is taken). A refused edit leaves the cell as it was and is told by cellEditRefused.
    void setCellCheck(std::function<QString(int column, const QString& text)> check) { cellCheck_ = std::move(check); }

signals:
    void cellEditRefused(const QString& why);

private:
    TextGrid& grid_;
    std::function<QString(int column, const QString& text)> cellCheck_;
    int fixedColumns_;
    bool editable_;
    std::uint64_t shownRevision_;
    int shownRows_;
    int shownColumns_;
};

// The column header of a list: one row high, its texts left as they are. Its size hint is its
// fixed height, so that laying out the view never measures every header text.
class GridHeader : public QHeaderView {
    Q_OBJECT
public:
    GridHeader(int height, QWidget* parent = nullptr);
    QSize sizeHint() const override;
};

// The table view of one list.
class GridView : public QTableView {
    Q_OBJECT
public:
    static constexpr int RowHeight = 19;

    GridView(TextGrid& grid, int fixedColumns, bool editable, QWidget* parent = nullptr);

    TextGrid& grid() noexcept { return model_->grid(); }
    TextGridModel& gridModel() noexcept { return *model_; }
    // Shows what commands wrote into the grid: cells, widths, current and top row.
    void refresh();
    // The first and last grid rows the selection covers (the current row when nothing is selected).
    std::pair<int, int> selectedRowRange() const;
    // The grid cell (row, column) at a point of the viewport, or (-1, -1).
    std::pair<int, int> cellAt(const QPoint& viewportPoint) const;
    // Lets the user move a row whole by dragging its first ("No.") cell onto another row.
    void setRowsMovable(bool movable) noexcept { rowsMovable_ = movable; }
    // The edits the view makes itself (a row dragged) run through this, to be recorded.
    void setOwnEditRunner(std::function<void(const std::function<void()>&)> run) { runOwnEdit_ = std::move(run); }
    // The selected cells of the visible columns as text: cells separated by tabs, rows by line
    // ends. The current cell when nothing is selected.
    QString selectedText() const;

    // Sorting by a header click, in natural order: the first click sorts ascending, the second
    // descending, the third brings back the list's own order (the order the list had when it
    // was written, see takeOwnOrder). Rows move whole, hidden columns included, so what is
    // written from the list afterwards is in the order shown.
    void setSortable(bool sortable);
    // The grid's present row order is the list's own order (a command wrote the list anew).
    void takeOwnOrder();
    // Sorts by the column (-1: the list's own order); the current row stays on its row.
    void sortRows(int column, Qt::SortOrder order);
    int sortColumn() const noexcept { return sortColumn_; }

signals:
    // A mouse button went down on a data cell; grid row numbers (the header row is 0).
    void cellPressed(int row, int column, bool leftButton);
    // The current row changed by the user or by a command; grid row number.
    void currentRowChanged(int row);
    // The rows were put into another order by a header click.
    void rowsSorted();
    // refresh() showed what the grid holds now.
    void refreshed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    void applyColumnWidths();
    void showCurrentAndTopRow();
    void noteTopRow(int scrollValue);
    void noteVisibleRows();

    void moveRow(int from, int to);
    void sortBySection(int section);
    // Puts the rows into this order (as TextGrid::permuteRows) and the own-order record with them.
    void reorderRows(const std::vector<int>& order);

    TextGridModel* model_;
    bool syncing_ = false;
    bool rowsMovable_ = false;
    int draggedRow_ = 0;
    // For each data row as it stands, its place in the list's own order (0-based).
    std::vector<int> ownPlace_;
    std::function<void(const std::function<void()>&)> runOwnEdit_;
    int sortColumn_ = -1;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
};

// Paints the terminal-number cells of the terminal list: a check box for the row's mark, then
// the text, red when the row is marked, on white.
class TerminalNumberDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using MarkQuery = std::function<bool(int gridRow)>;
    TerminalNumberDelegate(MarkQuery marked, QObject* parent = nullptr);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    MarkQuery marked_;
};

} // namespace torvane::app
