// The main window's panes and what it remembers of them: the drawing view docked beside the lists
// (on the side the user last put it), a 表示 menu to show or hide it, and the window's size and
// place, the dock's side and width and the lists' column widths, kept between runs in a file of
// their own in the settings folder (the settings file keeps only the settings' keys).
#pragma once

#include <QObject>
#include <filesystem>
#include <vector>

class QDockWidget;
class QHeaderView;
class QMainWindow;
class QWidget;

namespace torvane::app {

class WindowArrangement : public QObject {
    Q_OBJECT
public:
    // Docks `drawings` into `window` (which then owns the dock, not the drawings) and adds the
    // 表示 menu before the window's last menu. `headers` are the lists' column headers, remembered
    // by the object names of their views.
    WindowArrangement(QMainWindow& window, QWidget& drawings, std::vector<QHeaderView*> headers,
                      std::filesystem::path file);

    QDockWidget& drawingDock() const noexcept { return *drawingDock_; }

    // Puts the window and its panes as they were left; a missing or unreadable file leaves the
    // arrangement the window opens with.
    void restore();
    // Writes the arrangement; a failure is not reported (nothing the user made is lost).
    void save() const;

    // The file beside the settings file that the arrangement is kept in.
    static std::filesystem::path fileBeside(const std::filesystem::path& settingsFile);

private:
    QMainWindow& window_;
    QDockWidget* drawingDock_;
    std::vector<QHeaderView*> headers_;
    std::filesystem::path file_;
};

} // namespace torvane::app
