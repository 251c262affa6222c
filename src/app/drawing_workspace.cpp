#include "app/drawing_workspace.h"

#include <QEventLoop>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/drawing_view.h"
#include "dxf/drawing.h"

namespace torvane::app {

DrawingWorkspace::DrawingWorkspace(engine::EmbeddedApplication& app, QWidget* parent)
    : QWidget(parent), app_(app), tabs_(new QTabWidget(this))
{
    setObjectName(QStringLiteral("DrawingWorkspace"));
    setWindowTitle(QStringLiteral("Torvane - 図面"));
    tabs_->setObjectName(QStringLiteral("DrawingTabs"));
    tabs_->setDocumentMode(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tabs_);
    resize(960, 680);
}

DrawingWorkspace::~DrawingWorkspace() = default;

void DrawingWorkspace::addDocument(int documentIndex)
{
    auto* view = new DrawingView(app_.drawing(documentIndex));
    view->setObjectName(QStringLiteral("DrawingView%1").arg(documentIndex + 1));
    views_[documentIndex] = view;
    const int tab = tabs_->addTab(view, QString::fromStdString(app_.drawing(documentIndex).fileName()));
    tabs_->setTabToolTip(tab, QString::fromStdString(app_.drawing(documentIndex).path().string()));
    tabs_->setCurrentWidget(view);
}

DrawingView* DrawingWorkspace::view(int documentIndex) const
{
    const auto it = views_.find(documentIndex);
    return it == views_.end() ? nullptr : it->second;
}

void DrawingWorkspace::refreshViews()
{
    for (const auto& [index, view] : views_)
        view->update();
}

void DrawingWorkspace::cancelInteraction()
{
    for (const auto& [index, view] : views_)
        view->cancelPick();
}

void DrawingWorkspace::bringToFront()
{
    show();
    raise();
    activateWindow();
}

bool DrawingWorkspace::runPick(DrawingView& view)
{
    bringToFront();
    tabs_->setCurrentWidget(&view);
    interacting_ = true;
    emit interactionChanged(true);
    QEventLoop loop;
    bool accepted = false;
    const auto finished = connect(&view, &DrawingView::pickFinished, &loop, [&](bool ok) {
        accepted = ok;
        loop.quit();
    });
    loop.exec();
    disconnect(finished);
    interacting_ = false;
    emit interactionChanged(false);
    return accepted;
}

std::vector<cad::ObjectId> DrawingWorkspace::pickEntities(int documentIndex, const cad::Filter&)
{
    DrawingView* v = view(documentIndex);
    if (!v)
        return {};
    v->beginEntityPick(QStringLiteral("オブジェクトを選択"));
    if (!runPick(*v))
        return {};
    std::vector<cad::ObjectId> ids;
    for (std::size_t entity : v->pickedEntities())
        ids.push_back(engine::objectIdOf(entity));
    return ids;
}

std::optional<cad::Point> DrawingWorkspace::pickPoint(int documentIndex, const std::string& prompt)
{
    DrawingView* v = view(documentIndex);
    if (!v)
        return std::nullopt;
    v->beginPointPick(QString::fromStdString(prompt));
    if (!runPick(*v) || !v->pickedPoint())
        return std::nullopt;
    return cad::Point{v->pickedPoint()->x, v->pickedPoint()->y, 0.0};
}

void DrawingWorkspace::documentActivated(int documentIndex)
{
    if (DrawingView* v = view(documentIndex))
        tabs_->setCurrentWidget(v);
}

void DrawingWorkspace::zoomed(int documentIndex, double x, double y, double magnification)
{
    DrawingView* v = view(documentIndex);
    if (!v)
        return;
    bringToFront();
    tabs_->setCurrentWidget(v);
    v->zoomTo(x, y, magnification);
    v->showMarker();
}

} // namespace torvane::app
