/*
 * Docks the drawing view in the main window, adds the 表示 menu, and keeps the window's arrangement
 * in an INI file. restore and save use the same keys: version, geometry, panes, and one
 * columns/<view name> list per header holding one width per column, with 0 for a hidden column.
 * restore gives up on any version other than ArrangementVersion. In that case the window keeps the
 * size and dock width set by the constructor.
 */
#include "app/window_arrangement.h"

#include <QAction>
#include <QDockWidget>
#include <QHeaderView>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QStringList>
#include <algorithm>

namespace torvane::app {
namespace {

// The drawing pane's width when the window opens for the first time, in a window that fits a
// 1366 x 768 screen with the lists beside it.
constexpr int FirstDrawingWidth = 720;
constexpr QSize FirstWindowSize{1260, 700};

// Changing the keys' layout needs a new version, so that an older file is ignored, not misread.
constexpr int ArrangementVersion = 1;

// A column wider than this in the file is not the user's doing: it is left as laid out.
constexpr int MaxColumnWidth = 4000;

QString columnsKey(const QHeaderView& header)
{
    // The key is the object name of the header's view, so two views with the same name would share
    // one entry.
    return QStringLiteral("columns/") + header.parent()->objectName();
}

QSettings arrangementFile(const std::filesystem::path& file)
{
    // The path goes through UTF-16, so non-ASCII folder names reach QSettings intact.
    return QSettings(QString::fromStdU16String(file.u16string()), QSettings::IniFormat);
}

} // namespace

WindowArrangement::WindowArrangement(QMainWindow& window, QWidget& drawings, std::vector<QHeaderView*> headers,
                                     std::filesystem::path file)
    : QObject(&window), window_(window), drawingDock_(new QDockWidget(tr("図面"), &window)),
      headers_(std::move(headers)), file_(std::move(file))
{
    // saveState and restoreState find the dock by this object name, and without it the dock's side
    // and width would not come back.
    drawingDock_->setObjectName(QStringLiteral("DrawingDock"));
    drawingDock_->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                              QDockWidget::DockWidgetFloatable);
    drawingDock_->setWidget(&drawings);
    window_.addDockWidget(Qt::RightDockWidgetArea, drawingDock_);
    window_.resize(FirstWindowSize);
    // This runs after the window has its first size, so the drawing pane starts 720 wide in a
    // 1260-wide window until restore replaces both.
    window_.resizeDocks({drawingDock_}, {FirstDrawingWidth}, Qt::Horizontal);

    auto* view = new QMenu(tr("表示"), &window_);
    view->setObjectName(QStringLiteral("ViewMenu"));
    QAction* showDrawingsAction = drawingDock_->toggleViewAction();
    showDrawingsAction->setObjectName(QStringLiteral("ShowDrawings"));
    view->addAction(showDrawingsAction);
    const QList<QAction*> menus = window_.menuBar()->actions();
    // The 表示 menu goes before the last menu. On an empty menu bar, a null "before" appends it
    // instead.
    window_.menuBar()->insertMenu(menus.isEmpty() ? nullptr : menus.back(), view);
}

void WindowArrangement::restore()
{
    QSettings file = arrangementFile(file_);
    // A missing file or key reads as 0, which never equals ArrangementVersion, so nothing is
    // restored.
    if (file.value(QStringLiteral("version")).toInt() != ArrangementVersion)
        return;
    window_.restoreGeometry(file.value(QStringLiteral("geometry")).toByteArray());
    window_.restoreState(file.value(QStringLiteral("panes")).toByteArray(), ArrangementVersion);
    for (QHeaderView* header : headers_) {
        const QStringList widths = file.value(columnsKey(*header)).toStringList();
        // Only columns present both in the file and in the header are set. For example, 5 stored
        // widths against 4 columns sets 4.
        for (int column = 0; column < std::min<int>(static_cast<int>(widths.size()), header->count()); ++column) {
            const int width = widths[column].toInt();
            // A stored 0 (hidden at save time) or a width above MaxColumnWidth is skipped, and a
            // section hidden now keeps its size.
            if (width > 0 && width <= MaxColumnWidth && !header->isSectionHidden(column))
                header->resizeSection(column, width);
        }
    }
}

void WindowArrangement::save() const
{
    QSettings file = arrangementFile(file_);
    file.setValue(QStringLiteral("version"), ArrangementVersion);
    file.setValue(QStringLiteral("geometry"), window_.saveGeometry());
    file.setValue(QStringLiteral("panes"), window_.saveState(ArrangementVersion));
    for (const QHeaderView* header : headers_) {
        QStringList widths;
        for (int column = 0; column < header->count(); ++column)
            widths << QString::number(header->isSectionHidden(column) ? 0 : header->sectionSize(column));
        file.setValue(columnsKey(*header), widths);
    }
    // sync writes the file now rather than when file is destroyed, and its status is not checked.
    file.sync();
}

std::filesystem::path WindowArrangement::fileBeside(const std::filesystem::path& settingsFile)
{
    return settingsFile.parent_path() / "torvane-window.ini";
}

} // namespace torvane::app
