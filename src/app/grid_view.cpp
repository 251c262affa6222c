/*
 * Shows a TextGrid in a Qt table and keeps the two in step both ways. TextGridModel maps grid row
 * r + 1 to model row r and compares the grid's revision with the one last shown, so refresh()
 * redraws or resets only when something other than the view changed the grid. Every write the view
 * makes itself (an edited cell, current row, top row, visible row count) takes the revision before
 * it and hands it to acceptOwnChange. GridView reapplies column widths after a shape change and
 * pushes the grid's current and top row into the view while syncing_ stops currentChanged from
 * writing them back.
 */
#include "app/grid_view.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <numeric>

#include "app/core_texts.h"
#include "app/list_order.h"

namespace torvane::app {

TextGridModel::TextGridModel(TextGrid& grid, int fixedColumns, bool editable, QObject* parent)
    : QAbstractTableModel(parent), grid_(grid), fixedColumns_(fixedColumns), editable_(editable),
      shownRevision_(grid.revision()), shownRows_(grid.rowCount()), shownColumns_(grid.columnCount())
{
}

int TextGridModel::rowCount(const QModelIndex& parent) const
{
    // The header row 0 is no model row; the shown count rather than the grid's live count is used,
    // so the view sees a new shape only when refresh() resets the model.
    return parent.isValid() ? 0 : shownRows_ - 1;
}

int TextGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : shownColumns_;
}

QVariant TextGridModel::data(const QModelIndex& index, int role) const
{
    // Bounds are checked against the live grid, not the shown counts, because a command may
    // already have shrunk the grid while the view still holds the rows it had before its refresh.
    if (!index.isValid() || index.row() + 1 >= grid_.rowCount() || index.column() >= grid_.columnCount())
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
    case Qt::AccessibleTextRole:
        return QString::fromStdString(grid_.cell(index.row() + 1, index.column()));
    case Qt::BackgroundRole:
        // Fixed columns get the button brush, setting them apart from the columns that can be
        // edited.
        if (index.column() < fixedColumns_)
            return QApplication::palette().button();
        return {};
    default:
        return {};
    }
}

QVariant TextGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section >= grid_.columnCount())
        return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return coreText(grid_.header(section));
    return {};
}

Qt::ItemFlags TextGridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Fixed columns stay read-only even in an editable list.
    if (editable_ && index.column() >= fixedColumns_)
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool TextGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Going through flags() also refuses fixed columns and lists made without editing.
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    if (cellCheck_) {
        if (const QString why = cellCheck_(index.column(), value.toString()); !why.isEmpty()) {
            emit cellEditRefused(why);
            return false;
        }
    }
    // The revision is taken before the write so that acceptOwnChange can tell whether this edit is
    // the only change the view has not shown yet.
    const std::uint64_t before = grid_.revision();
    grid_.setCell(index.row() + 1, index.column(), value.toString().toStdString());
    acceptOwnChange(before);
    emit dataChanged(index, index);
    return true;
}

bool TextGridModel::refresh()
{
    // Unchanged revision: nothing to show, and no shape change to report.
    if (grid_.revision() == shownRevision_)
        return false;
    shownRevision_ = grid_.revision();
    // A different row or column count needs a full reset; the true result tells the caller to
    // reapply the column widths.
    if (grid_.rowCount() != shownRows_ || grid_.columnCount() != shownColumns_) {
        beginResetModel();
        shownRows_ = grid_.rowCount();
        shownColumns_ = grid_.columnCount();
        endResetModel();
        emit headerDataChanged(Qt::Horizontal, 0, shownColumns_ - 1);
        return true;
    }
    // Same shape: all data cells are announced as changed; with only the header row (shownRows_ 1)
    // there is no data cell, and index(shownRows_ - 2, ...) would be no valid range.
    if (shownRows_ > 1)
        emit dataChanged(index(0, 0), index(shownRows_ - 2, shownColumns_ - 1));
    emit headerDataChanged(Qt::Horizontal, 0, shownColumns_ - 1);
    return false;
}

void TextGridModel::acceptOwnChange(std::uint64_t revisionBefore)
{
    // The new revision counts as shown only if the shown one was current just before the view's
    // own write. Example: shown 5, before 5, after the write 6: shown becomes 6 and refresh() does
    // nothing. If a command had moved the grid to 5 while 4 was shown, shown stays 4 and the next
    // refresh() redraws all.
    if (shownRevision_ == revisionBefore)
        shownRevision_ = grid_.revision();
}

GridHeader::GridHeader(int height, QWidget* parent) : QHeaderView(Qt::Horizontal, parent)
{
    setFixedHeight(height);
    setHighlightSections(false);
    // Columns may be made as narrow as 8 pixels.
    setMinimumSectionSize(8);
}

QSize GridHeader::sizeHint() const
{
    // length() is the sum of the section sizes, so no header text is measured for the hint.
    return {length(), height()};
}

GridView::GridView(TextGrid& grid, int fixedColumns, bool editable, QWidget* parent)
    : QTableView(parent), model_(new TextGridModel(grid, fixedColumns, editable, this))
{
    // Headers and row heights are settled before the model comes, so that it is laid out once.
    auto* header = new GridHeader(RowHeight + 1, this);
    header->setSectionsClickable(true);
    setHorizontalHeader(header);
    // Rows have the one fixed height RowHeight, which noteVisibleRows divides by; the header is
    // one pixel taller.
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(RowHeight);
    verticalHeader()->setMinimumSectionSize(RowHeight);
    setModel(model_);
    setGridStyle(Qt::SolidLine);
    setShowGrid(true);
    setWordWrap(false);
    setTextElideMode(Qt::ElideNone);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setTabKeyNavigation(false);
    setEditTriggers(editable ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                   QAbstractItemView::AnyKeyPressed
                             : QAbstractItemView::NoEditTriggers);
    // Scrolling by the user is written back into the grid as its top row.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &GridView::noteTopRow);
    // A width the user gives a column is the grid's from then on, so that the next refresh keeps it.
    connect(header, &QHeaderView::sectionResized, this, [this](int column, int, int width) {
        TextGrid& g = model_->grid();
        // A zero width and a hidden column's width are not written back, so hiding a column keeps
        // its width in the grid; an unchanged width writes nothing, which also passes over the
        // widths applyColumnWidths sets from the grid itself.
        if (width > 0 && column < g.columnCount() && !g.columnHidden(column) && g.columnWidth(column) != width)
            g.setColumnWidth(column, width);
    });
    // The grid's widths, current row and top row are shown as soon as the model is in place.
    applyColumnWidths();
    showCurrentAndTopRow();
}

void GridView::refresh()
{
    // While syncing_ is set, currentChanged does not write the view's current row back, since it
    // is the grid's own row being shown.
    syncing_ = true;
    if (model_->refresh())
        applyColumnWidths();
    showCurrentAndTopRow();
    syncing_ = false;
    viewport()->update();
    emit refreshed();
}

void GridView::applyColumnWidths()
{
    const TextGrid& g = model_->grid();
    for (int c = 0; c < g.columnCount(); ++c) {
        // Hiding is set for every column, widths only for visible ones, so a hidden column's width
        // stays as the grid keeps it.
        setColumnHidden(c, g.columnHidden(c));
        if (!g.columnHidden(c))
            setColumnWidth(c, g.columnWidth(c));
    }
}

void GridView::showCurrentAndTopRow()
{
    TextGrid& g = model_->grid();
    const QModelIndex current = currentIndex();
    // Only a grid current row that is a data row and differs from the view's is applied; row 0 or
    // a row past the end leaves the view's current index as it is.
    if (g.currentRow() >= 1 && g.currentRow() < g.rowCount() &&
        (!current.isValid() || current.row() + 1 != g.currentRow())) {
        // Without a current index the first non-fixed column is taken, clamped to the last column:
        // 2 fixed of 5 columns gives column 2, 3 fixed of 2 columns gives column 1.
        const int column = current.isValid() ? current.column() : std::min(model_->fixedColumns(), g.columnCount() - 1);
        setCurrentIndex(model_->index(g.currentRow() - 1, column));
        // The signal is sent here because currentChanged stays silent while refresh() runs with
        // syncing_ set.
        emit currentRowChanged(g.currentRow());
    }
    // The scroll value is taken as the model row at the top, so grid top row t is value t - 1;
    // setting it reaches noteTopRow, which returns early since the value now matches.
    if (verticalScrollBar()->value() != g.topRow() - 1)
        verticalScrollBar()->setValue(g.topRow() - 1);
}

void GridView::noteTopRow(int scrollValue)
{
    TextGrid& g = model_->grid();
    // A value that already matches the top row, or lies past the last data row, is not written.
    if (scrollValue + 1 == g.topRow() || scrollValue + 1 >= g.rowCount())
        return;
    const std::uint64_t before = g.revision();
    g.setTopRow(scrollValue + 1);
    model_->acceptOwnChange(before);
}

void GridView::noteVisibleRows()
{
    TextGrid& g = model_->grid();
    // Whole rows only, at least one: a viewport 200 pixels high gives 200 / 19 = 10 rows, one 10
    // pixels high gives 1.
    const int rows = std::max(1, viewport()->height() / RowHeight);
    if (rows == g.visibleRowCount())
        return;
    const std::uint64_t before = g.revision();
    g.setVisibleRowCount(rows);
    model_->acceptOwnChange(before);
}

std::pair<int, int> GridView::selectedRowRange() const
{
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    // With nothing selected both ends are the grid's current row as it stands.
    if (selected.isEmpty()) {
        const int row = model_->grid().currentRow();
        return {row, row};
    }
    int first = selected.front().row();
    int last = first;
    for (const QModelIndex& index : selected) {
        first = std::min(first, index.row());
        last = std::max(last, index.row());
    }
    // Model rows become grid rows.
    return {first + 1, last + 1};
}

QString GridView::selectedText() const
{
    QModelIndexList selected = selectionModel()->selectedIndexes();
    if (selected.isEmpty() && currentIndex().isValid())
        selected << currentIndex();
    if (selected.isEmpty())
        return {};
    // The text covers the bounding rectangle of all selected cells; a cell inside it that is not
    // selected gives an empty field, so the columns still line up.
    int top = selected.front().row();
    int bottom = top;
    int left = selected.front().column();
    int right = left;
    for (const QModelIndex& index : selected) {
        top = std::min(top, index.row());
        bottom = std::max(bottom, index.row());
        left = std::min(left, index.column());
        right = std::max(right, index.column());
    }
    QString text;
    for (int row = top; row <= bottom; ++row) {
        QStringList cells;
        for (int column = left; column <= right; ++column) {
            // A hidden column leaves no field at all, not even an empty one.
            if (isColumnHidden(column))
                continue;
            const QModelIndex index = model_->index(row, column);
            cells << (selected.contains(index) ? index.data().toString() : QString());
        }
        // Every row, the last one included, ends with a line end. Example: selecting "a" at (0, 0)
        // and "f" at (1, 2) of three visible columns gives "a\t\t\n\t\tf\n".
        text += cells.join(u'\t') + u'\n';
    }
    return text;
}

void GridView::setSortable(bool sortable)
{
    QHeaderView* header = horizontalHeader();
    // A header click sorts: it neither selects the column nor moves the current row.
    disconnect(header, SIGNAL(sectionPressed(int)), this, SLOT(selectColumn(int)));
    disconnect(header, SIGNAL(sectionEntered(int)), this, SLOT(_q_selectColumn(int)));
    disconnect(header, &QHeaderView::sectionClicked, this, &GridView::sortBySection);
    if (sortable)
        connect(header, &QHeaderView::sectionClicked, this, &GridView::sortBySection);
    else
        connect(header, SIGNAL(sectionPressed(int)), this, SLOT(selectColumn(int)));
    // Whatever order the rows have now becomes the own order, and any sort indicator goes.
    takeOwnOrder();
}

void GridView::takeOwnOrder()
{
    // One place per data row, 0-based, in the present order; a grid with only its header row gives
    // none.
    const int rows = std::max(0, model_->grid().rowCount() - 1);
    ownPlace_.resize(static_cast<std::size_t>(rows));
    std::iota(ownPlace_.begin(), ownPlace_.end(), 0);
    sortColumn_ = -1;
    horizontalHeader()->setSortIndicatorShown(false);
}

void GridView::sortBySection(int section)
{
    // The clicks cycle: a new column sorts ascending, an ascending column turns descending, a
    // descending one returns to the own order (column -1).
    if (section != sortColumn_)
        sortRows(section, Qt::AscendingOrder);
    else if (sortOrder_ == Qt::AscendingOrder)
        sortRows(section, Qt::DescendingOrder);
    else
        sortRows(-1, Qt::AscendingOrder);
}

void GridView::sortRows(int column, Qt::SortOrder order)
{
    TextGrid& g = model_->grid();
    // Rows a command added or removed since make the present order the own one.
    if (static_cast<int>(ownPlace_.size()) != g.rowCount() - 1)
        takeOwnOrder();
    // The grid rows 1..n are first put back into the own order by their ownPlace_, so each sort
    // starts from it and is not shaped by the sort before.
    std::vector<int> rows(ownPlace_.size());
    std::iota(rows.begin(), rows.end(), 1);
    std::sort(rows.begin(), rows.end(), [&](int x, int y) { return ownPlace_[x - 1] < ownPlace_[y - 1]; });
    if (column >= 0) {
        // The stable sort keeps rows with equal cells in their own order, in both directions.
        std::stable_sort(rows.begin(), rows.end(), [&](int x, int y) {
            const int c = compareNatural(g.cell(x, column), g.cell(y, column));
            // compareNatural gives below zero, zero or above zero; descending puts the greater
            // first.
            return order == Qt::DescendingOrder ? c > 0 : c < 0;
        });
    }
    reorderRows(rows);
    sortColumn_ = column;
    sortOrder_ = order;
    horizontalHeader()->setSortIndicatorShown(column >= 0);
    if (column >= 0)
        horizontalHeader()->setSortIndicator(column, order);
    emit rowsSorted();
}

void GridView::reorderRows(const std::vector<int>& order)
{
    TextGrid& g = model_->grid();
    // An empty order leaves grid and record untouched.
    if (order.empty())
        return;
    const int current = g.currentRow();
    std::vector<int> places(order.size());
    int newCurrent = current;
    for (std::size_t k = 0; k < order.size(); ++k) {
        // order[k] is taken as the grid row that moves to row k + 1, so its own place goes with it
        // and the current row follows its row. Example: order {3, 1, 2} with current row 1 makes
        // row 2 current, and ownPlace_ {0, 1, 2} becomes {2, 0, 1}.
        places[k] = ownPlace_[static_cast<std::size_t>(order[k] - 1)];
        if (order[k] == current)
            newCurrent = static_cast<int>(k) + 1;
    }
    g.permuteRows(1, order);
    ownPlace_ = std::move(places);
    g.setCurrentRow(newCurrent);
    // refresh() shows the new order and the moved current row.
    refresh();
}

std::pair<int, int> GridView::cellAt(const QPoint& viewportPoint) const
{
    const QModelIndex index = indexAt(viewportPoint);
    if (!index.isValid())
        return {-1, -1};
    return {index.row() + 1, index.column()};
}

void GridView::keyPressEvent(QKeyEvent* event)
{
    // The copy shortcut puts selectedText() on the clipboard, and the key goes no further.
    if (event->matches(QKeySequence::Copy)) {
        QGuiApplication::clipboard()->setText(selectedText());
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void GridView::mousePressEvent(QMouseEvent* event)
{
    const auto [row, column] = cellAt(event->position().toPoint());
    // The signal comes for any button on a data cell, before a drag may start.
    if (row >= 1)
        emit cellPressed(row, column, event->button() == Qt::LeftButton);
    // The left button on the first column of a data row starts a drag; the base class is not
    // called, so selection and current row stay as they were until the drop.
    if (rowsMovable_ && row >= 1 && column == 0 && event->button() == Qt::LeftButton) {
        draggedRow_ = row;
        viewport()->setCursor(Qt::SizeVerCursor);
        return;
    }
    QTableView::mousePressEvent(event);
}

void GridView::mouseMoveEvent(QMouseEvent* event)
{
    // During a drag, moves are swallowed so the base class does not extend a selection.
    if (draggedRow_ == 0)
        QTableView::mouseMoveEvent(event);
}

void GridView::mouseReleaseEvent(QMouseEvent* event)
{
    if (draggedRow_ == 0) {
        QTableView::mouseReleaseEvent(event);
        return;
    }
    const int from = draggedRow_;
    draggedRow_ = 0;
    viewport()->unsetCursor();
    // The target is the grid row under the release point, -1 outside any data cell.
    const int to = cellAt(event->position().toPoint()).first;
    auto drop = [&] {
        // Dropped on another row, the row moves and the target becomes current; released outside,
        // nothing moves and the dragged row becomes current.
        if (to >= 1 && to != from)
            moveRow(from, to);
        model_->grid().setCurrentRow(to >= 1 ? to : from);
    };
    // The move and the new current row go through the runner together, as one call.
    if (runOwnEdit_)
        runOwnEdit_(drop);
    else
        drop();
    // The grid was changed behind the model, so refresh() is needed to show the moved rows.
    refresh();
}

void GridView::moveRow(int from, int to)
{
    // The row takes the place of the target; the rows between shift by one towards where it was.
    TextGrid& g = model_->grid();
    const int first = std::min(from, to);
    // The order covers every row from the lower of the two to the last grid row; rows past the
    // higher of them keep their places.
    std::vector<int> order;
    for (int r = first; r < g.rowCount(); ++r)
        order.push_back(r);
    const auto begin = order.begin();
    if (from < to)
        std::rotate(begin, begin + 1, begin + (to - first) + 1);
    else
        std::rotate(begin, begin + (from - first), begin + (from - first) + 1);
    g.permuteRows(first, order);
}

void GridView::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    // The base class lays out the viewport first, so its new height gives the visible row count.
    noteVisibleRows();
}

void GridView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    // During refresh() the grid already holds this row; an invalid index has no row to write.
    if (syncing_ || !current.isValid())
        return;
    TextGrid& g = model_->grid();
    // While a command rewrites the grid, the view may show rows the grid no longer has.
    if (current.row() + 1 == g.currentRow() || current.row() + 1 >= g.rowCount())
        return;
    // Taking the revision before lets acceptOwnChange keep the next refresh() from redrawing
    // everything for this change of row alone.
    const std::uint64_t before = g.revision();
    g.setCurrentRow(current.row() + 1);
    model_->acceptOwnChange(before);
    emit currentRowChanged(g.currentRow());
}

TerminalNumberDelegate::TerminalNumberDelegate(MarkQuery marked, QObject* parent)
    : QStyledItemDelegate(parent), marked_(std::move(marked))
{
}

void TerminalNumberDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const
{
    const QRect cell = option.rect;
    const int h = cell.height();
    // The mark is asked for by grid row, model row + 1.
    const bool marked = marked_(index.row() + 1);
    painter->save();
    // The base class paints nothing here, so the cell is white whatever its selection.
    painter->fillRect(cell, Qt::white);

    QStyleOptionButton box;
    // The check box is a square inset two pixels from the cell's top left; at the row height of 19
    // it is 15 by 15 pixels.
    box.rect = QRect(cell.left() + 2, cell.top() + 2, h - 4, h - 4);
    box.state = QStyle::State_Enabled | (marked ? QStyle::State_On : QStyle::State_Off);
    const QWidget* widget = option.widget;
    // Without a widget the application's style draws the box.
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, widget);

    painter->setFont(option.font);
    painter->setPen(marked ? QColor(255, 0, 0) : option.palette.color(QPalette::WindowText));
    // The text begins at h + 3, five pixels past the box's right edge: at height 19 the box spans
    // 2 to 17 and the text starts at 22.
    const QRect textRect(QPoint(cell.left() + h + 3, cell.top() + 2), cell.bottomRight());
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, index.data().toString());
    painter->restore();
}

} // namespace torvane::app
