// The window of the open drawings, one tab per document, standing in for the CAD's window: it
// answers the engine's interactive calls (pick entities, pick a point, activate, zoom).
#pragma once

#include <QWidget>
#include <map>

#include "engine/engine.h"

class QTabWidget;

namespace torvane::app {

class DrawingView;

class DrawingWorkspace : public QWidget, public engine::InteractivePort {
    Q_OBJECT
public:
    // app is only kept here; documents are shown as addDocument names them.
    explicit DrawingWorkspace(engine::EmbeddedApplication& app, QWidget* parent = nullptr);
    ~DrawingWorkspace() override;

    // Shows the application's document of that index in a new tab and makes it current.
    void addDocument(int documentIndex);
    DrawingView* view(int documentIndex) const;
    int viewCount() const noexcept { return static_cast<int>(views_.size()); }
    // Repaints every view (after a command changed a drawing).
    void refreshViews();
    // Ends a running pick as cancelled.
    void cancelInteraction();
    bool interacting() const noexcept { return interacting_; }
    void bringToFront();

    std::vector<cad::ObjectId> pickEntities(int documentIndex, const cad::Filter& filter) override;
    std::optional<cad::Point> pickPoint(int documentIndex, const std::string& prompt) override;
    void documentActivated(int documentIndex) override;
    void zoomed(int documentIndex, double x, double y, double magnification) override;

signals:
    // A pick starts (true) or ends (false).
    void interactionChanged(bool interacting);

private:
    // Runs the view's pick until it ends; false when cancelled.
    bool runPick(DrawingView& view);

    engine::EmbeddedApplication& app_;
    QTabWidget* tabs_;
    std::map<int, DrawingView*> views_;
    bool interacting_ = false;
};

} // namespace torvane::app
