/*
 * Keeps one tab per open document of the embedded application, each holding a DrawingView of that
 * document's drawing, and records them in views_ keyed by document index. removeDocument renumbers
 * views_ so its keys stay equal to the application's indexes. The engine's interactive calls
 * arrive here: pickEntities and pickPoint start a pick in the view, then runPick runs a local
 * event loop until the view emits pickFinished, with an application-wide filter turning Esc into a
 * cancel. Changing tabs makes the matching engine document active and cancels a pick running in
 * another view. A splitter panel under the tabs lists the load findings of the current document,
 * and AddingDocuments defers tab labels while many tabs are added.
 */
#include "app/drawing_workspace.h"

#include <QApplication>
#include <QDockWidget>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QSplitter>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "app/core_texts.h"
#include "dxf/drawing.h"
#include "engine/compiled_filter.h"

namespace torvane::app {

// The splitter holds the tabs above and, once made, the findings panel below; stretch factor 1
// gives the tabs any extra height. A tab's close button only asks, through closeRequested, for its
// document to be closed; the tab itself goes when removeDocument is called.
DrawingWorkspace::DrawingWorkspace(engine::EmbeddedApplication& app, QWidget* parent)
    : QWidget(parent), app_(app), tabs_(new QTabWidget), splitter_(new QSplitter(Qt::Vertical))
{
    setObjectName(QStringLiteral("DrawingWorkspace"));
    setWindowTitle(tr("Torvane - 図面"));
    tabs_->setObjectName(QStringLiteral("DrawingTabs"));
    tabs_->setDocumentMode(true);
    tabs_->setTabsClosable(true);
    splitter_->addWidget(tabs_);
    splitter_->setStretchFactor(0, 1);
    splitter_->setChildrenCollapsible(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter_);
    resize(960, 680);
    connect(tabs_, &QTabWidget::currentChanged, this, &DrawingWorkspace::currentTabChanged);
    connect(tabs_, &QTabWidget::tabCloseRequested, this, [this](int tab) {
        const int document = documentOfTab(tab);
        if (document >= 0)
            emit closeRequested(document);
    });
}

DrawingWorkspace::~DrawingWorkspace() = default;

// An earlier entry under the same index is overwritten in views_. Signals are blocked while the
// tab is added and made current, so currentTabChanged does not run and the engine document is not
// activated from here; showFindingsOfCurrent is then called by hand.
void DrawingWorkspace::addDocument(int documentIndex, dxf::LoadFindings findings)
{
    const dxf::Drawing& drawing = app_.drawing(documentIndex);
    auto* view = new DrawingView(drawing);
    view->setObjectName(QStringLiteral("DrawingView%1").arg(documentIndex + 1));
    // Tested before findings is moved into views_, after which the parameter is no longer used.
    const bool noted = !findings.empty();
    views_[documentIndex] = {view, std::move(findings)};
    QString tip = QString::fromStdString(drawing.path().string());
    if (noted)
        tip += tr("\n読み込み時の注意: %1 件").arg(views_[documentIndex].findings.size());
    // The tab is made current only once its findings are known, so the list shows them.
    const bool blocked = tabs_->blockSignals(true);
    QString label = QString::fromStdString(drawing.fileName());
    // Labelled at once only where the tab bar is in sight (one that had the focus stays).
    if (addingDocuments_ > 0 && !tabs_->tabBar()->isVisible())
        pendingLabels_.emplace_back(view, std::exchange(label, QString()));
    const int tab = tabs_->addTab(view, label);
    tabs_->setTabToolTip(tab, tip);
    if (noted)
        tabs_->setTabIcon(tab, style()->standardIcon(QStyle::SP_MessageBoxWarning));
    tabs_->setCurrentWidget(view);
    tabs_->blockSignals(blocked);
    showFindingsOfCurrent();
}

DrawingWorkspace::AddingDocuments::AddingDocuments(DrawingWorkspace& workspace) : workspace_(workspace)
{
    // Only the outermost of nested batches decides whether the bar is hidden; inner ones only
    // count. A bar that has the focus is left shown.
    if (workspace_.addingDocuments_++ > 0)
        return;
    QTabBar* bar = workspace_.tabs_->tabBar();
    workspace_.barHiddenWhileAdding_ = bar->isVisible() && !bar->hasFocus();
    if (workspace_.barHiddenWhileAdding_)
        bar->hide();
}

DrawingWorkspace::AddingDocuments::~AddingDocuments()
{
    if (--workspace_.addingDocuments_ > 0)
        return;
    // The exchange empties pendingLabels_ before the loop, so a batch opened meanwhile starts
    // clean. The QPointer is null for a view deleted since, and indexOf gives -1 for one no longer
    // among the tabs; both are skipped.
    for (const auto& [view, label] : std::exchange(workspace_.pendingLabels_, {})) {
        const int tab = view ? workspace_.tabs_->indexOf(view) : -1;
        if (tab >= 0)
            workspace_.tabs_->setTabText(tab, label);
    }
    // Cleared as it is read, so the next batch decides afresh.
    if (std::exchange(workspace_.barHiddenWhileAdding_, false))
        workspace_.showTabBarAgain();
}

void DrawingWorkspace::showTabBarAgain()
{
    tabs_->tabBar()->show();
    // The tab widget places its bar when asked to lay out; a bar shown again by hand is not
    // placed (it stays 0 x 0 and the tabs vanish) until then.
    QEvent layout(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(tabs_, &layout);
}

// Refreshes markedModified too, so a later showModifiedMarks compares against what this label
// shows. Unknown indexes and views no longer among the tabs are ignored.
void DrawingWorkspace::documentRenamed(int documentIndex)
{
    const auto it = views_.find(documentIndex);
    const int tab = it == views_.end() ? -1 : tabs_->indexOf(it->second.view);
    if (tab < 0)
        return;
    const dxf::Drawing& drawing = app_.drawing(documentIndex);
    it->second.markedModified = drawing.modified();
    tabs_->setTabText(tab, tabLabel(documentIndex));
    tabs_->setTabToolTip(tab, QString::fromStdString(drawing.path().string()));
}

QString DrawingWorkspace::tabLabel(int documentIndex) const
{
    const dxf::Drawing& drawing = app_.drawing(documentIndex);
    QString label = QString::fromStdString(drawing.fileName());
    if (drawing.modified())
        label += u'*';
    return label;
}

// Only tabs whose modified state differs from markedModified are relabelled; indexes at or past
// documentCount are skipped and keep their mark. Labels are gathered first so the bar can be
// hidden once around all the setTabText calls.
void DrawingWorkspace::showModifiedMarks()
{
    std::vector<std::pair<int, QString>> labels;
    for (auto& [index, page] : views_) {
        if (index >= app_.documentCount())
            continue;
        const bool modified = app_.drawing(index).modified();
        if (modified == page.markedModified)
            continue;
        page.markedModified = modified;
        const int tab = tabs_->indexOf(page.view);
        if (tab >= 0)
            labels.emplace_back(tab, tabLabel(index));
    }
    // A shown tab bar measures every tab again for each label set (a tally that changed a
    // hundred drawings took longer to label them than to count their contacts); hidden, it
    // measures them once, when it shows again.
    QTabBar* bar = tabs_->tabBar();
    // For example, two changed drawings with a visible, unfocused bar are set hidden; a single
    // label, or a bar with the focus, is set in place.
    const bool batch = labels.size() > 1 && bar->isVisible() && !bar->hasFocus();
    if (batch)
        bar->hide();
    for (const auto& [tab, label] : labels)
        tabs_->setTabText(tab, label);
    if (batch)
        showTabBarAgain();
}

// Keys above the closed index drop by one, as the application's own indexes do: closing 1 of {0,
// 1, 2} leaves {0, 1}, the old 2 now 1 and named DrawingView2. The closed view's pick is cancelled
// before the view is deleted.
void DrawingWorkspace::removeDocument(int documentIndex)
{
    const auto it = views_.find(documentIndex);
    if (it == views_.end())
        return;
    DrawingView* closed = it->second.view;
    closed->cancelPick();
    views_.erase(it);
    std::map<int, Page> renumbered;
    for (auto& [index, page] : views_) {
        const int now = index > documentIndex ? index - 1 : index;
        page.view->setObjectName(QStringLiteral("DrawingView%1").arg(now + 1));
        renumbered[now] = std::move(page);
    }
    views_ = std::move(renumbered);
    // views_ is already renumbered here, so a currentChanged emitted by this removal finds the new
    // indexes.
    tabs_->removeTab(tabs_->indexOf(closed));
    // The view shows the drawing the engine has just freed: it goes at once, not later.
    delete closed;
    showFindingsOfCurrent();
}

DrawingView* DrawingWorkspace::view(int documentIndex) const
{
    const auto it = views_.find(documentIndex);
    return it == views_.end() ? nullptr : it->second.view;
}

// A linear search by widget; an out-of-range tab gives a null widget, which matches no page, so
// -1.
int DrawingWorkspace::documentOfTab(int tab) const
{
    const QWidget* widget = tabs_->widget(tab);
    for (const auto& [index, page] : views_) {
        if (page.view == widget)
            return index;
    }
    return -1;
}

void DrawingWorkspace::currentTabChanged()
{
    showFindingsOfCurrent();
    const int document = currentDocument();
    // Setting cancelledBySwitch_ lets runPick, once its loop ends, emit pickCancelledBySwitch.
    if (pickingView_ && tabs_->currentWidget() != pickingView_) {
        cancelledBySwitch_ = true;
        pickingView_->cancelPick();
    }
    // Bounds the index by the application's document count; activate is called only when the
    // engine's active document is another one, so choosing the already active drawing changes
    // nothing there.
    if (document >= 0 && document < app_.documentCount()) {
        const std::unique_ptr<cad::Document> active = app_.activeDocument();
        if (!active || !active->sameDocument(*app_.documents()->item(document)))
            app_.documents()->item(document)->activate();
    }
}

int DrawingWorkspace::currentDocument() const
{
    return documentOfTab(tabs_->currentIndex());
}

const dxf::LoadFindings& DrawingWorkspace::findings(int documentIndex) const
{
    // Returned for unknown indexes, including -1 from currentDocument with no tabs; being static,
    // the reference stays valid.
    static const dxf::LoadFindings none;
    const auto it = views_.find(documentIndex);
    return it == views_.end() ? none : it->second.findings;
}

// The panel is made lazily; stretch factor 0 lets it keep its height when the window is resized.
void DrawingWorkspace::makeFindingsPanel()
{
    findingsPanel_ = new QWidget;
    findingsPanel_->setObjectName(QStringLiteral("LoadFindingsPanel"));
    findingsList_ = new QListWidget;
    findingsList_->setObjectName(QStringLiteral("LoadFindings"));
    auto* panelLayout = new QVBoxLayout(findingsPanel_);
    panelLayout->setContentsMargins(4, 2, 4, 4);
    panelLayout->setSpacing(2);
    panelLayout->addWidget(new QLabel(tr("読み込み時の注意 (図面は読み込まれています．次のように扱いました)")));
    panelLayout->addWidget(findingsList_);
    splitter_->addWidget(findingsPanel_);
    splitter_->setStretchFactor(1, 0);
}

void DrawingWorkspace::showFindingsOfCurrent()
{
    const dxf::LoadFindings& shown = findings(currentDocument());
    // With no findings the panel is cleared and hidden but stays in the splitter for reuse.
    if (shown.empty()) {
        if (findingsPanel_) {
            findingsList_->clear();
            findingsPanel_->hide();
        }
        return;
    }
    if (!findingsPanel_)
        makeFindingsPanel();
    findingsList_->clear();
    for (const dxf::LoadFinding& finding : shown)
        findingsList_->addItem(shownText(dxf::describeText(finding)));
    // The list takes a few lines' height below the drawing; the user may drag it taller.
    const int rows = std::min(static_cast<int>(shown.size()), 5);
    const int panelHeight = rows * findingsList_->sizeHintForRow(0) + 40;
    findingsPanel_->show();
    splitter_->setSizes({std::max(height() - panelHeight, 100), panelHeight});
}

// Every view is set, so a document absent from entities loses any earlier highlight of that kind.
void DrawingWorkspace::setHighlighted(DrawingView::Highlight kind,
                                      const std::map<int, std::vector<std::size_t>>& entities)
{
    for (const auto& [index, page] : views_) {
        const auto it = entities.find(index);
        page.view->setHighlighted(kind, it == entities.end() ? std::vector<std::size_t>{} : it->second);
    }
}

void DrawingWorkspace::refreshViews()
{
    for (const auto& [index, page] : views_)
        page.view->update();
}

void DrawingWorkspace::cancelInteraction()
{
    for (const auto& [index, page] : views_)
        page.view->cancelPick();
}

// Walks every ancestor, so each enclosing dock is shown and raised.
void DrawingWorkspace::bringToFront()
{
    // Docked in the main window: the dock is shown (the user may have hidden it) and raised over
    // the panes tabbed with it.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* dock = qobject_cast<QDockWidget*>(w)) {
            dock->show();
            dock->raise();
        }
    show();
    window()->raise();
    window()->activateWindow();
}

namespace {

// Esc cancels the running pick wherever the keyboard focus is in the program.
class EscapeCancelsPick : public QObject {
public:
    // Installed on qApp, the filter sees key presses for every object before they arrive; the
    // destructor removes it, so its lifetime bounds the Esc handling.
    explicit EscapeCancelsPick(DrawingView& view) : view_(view) { qApp->installEventFilter(this); }
    ~EscapeCancelsPick() override { qApp->removeEventFilter(this); }
    EscapeCancelsPick(const EscapeCancelsPick&) = delete;
    EscapeCancelsPick& operator=(const EscapeCancelsPick&) = delete;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Other events pass on untouched; returning true swallows the Esc so no widget also acts
        // on it.
        if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape)
            return false;
        // A dialog opened meanwhile (a message box) takes its own Esc.
        if (QApplication::activeModalWidget())
            return false;
        view_.cancelPick();
        return true;
    }

private:
    DrawingView& view_;
};

} // namespace

// Control returns only after the view emits pickFinished, with accepted taken from its argument.
// The tab is made current before pickingView_ is set, so a currentChanged emitted here does not
// count as switching away from this pick.
bool DrawingWorkspace::runPick(DrawingView& view)
{
    bringToFront();
    tabs_->setCurrentWidget(&view);
    interacting_ = true;
    pickingView_ = &view;
    cancelledBySwitch_ = false;
    emit interactionChanged(true);
    QEventLoop loop;
    bool accepted = false;
    const auto finished = connect(&view, &DrawingView::pickFinished, &loop, [&](bool ok) {
        accepted = ok;
        loop.quit();
    });
    {
        // Scoped so the filter is removed as soon as the loop ends, before the flags are reset and
        // the signals emitted.
        const EscapeCancelsPick escape(view);
        loop.exec();
    }
    disconnect(finished);
    interacting_ = false;
    pickingView_ = nullptr;
    emit interactionChanged(false);
    // Cleared as it is read so the next pick starts unset; the signal follows
    // interactionChanged(false).
    if (std::exchange(cancelledBySwitch_, false))
        emit pickCancelledBySwitch();
    return accepted;
}

// Every entity of the drawing is matched against the compiled filter, so the cost grows with
// entityCount. Picked entity indexes become engine object ids through objectIdOf; an unknown
// document or a cancelled pick yields an empty vector.
std::vector<cad::ObjectId> DrawingWorkspace::pickEntities(int documentIndex, const cad::Filter& filter)
{
    DrawingView* v = view(documentIndex);
    if (!v)
        return {};
    // The entities the command takes are the only ones lit and picked: a click elsewhere picks
    // nothing rather than something the command then drops.
    const dxf::Drawing& drawing = app_.drawing(documentIndex);
    engine::CompiledFilter takes(filter);
    std::vector<std::size_t> pickable;
    for (std::size_t entity = 0; entity < drawing.entityCount(); ++entity)
        if (takes.matches(drawing, entity))
            pickable.push_back(entity);
    // An empty entityPickPrompt_ falls back to the default text; a prompt once set stays for later
    // picks until replaced.
    v->beginEntityPick(entityPickPrompt_.isEmpty() ? tr("オブジェクトを選択") : entityPickPrompt_, std::move(pickable));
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
    v->beginPointPick(coreText(prompt));
    // An accepted pick without a point also yields nullopt; the picked point has only x and y, so
    // z is 0.
    if (!runPick(*v) || !v->pickedPoint())
        return std::nullopt;
    return cad::Point{v->pickedPoint()->x, v->pickedPoint()->y, 0.0};
}

// If the tab changes, currentTabChanged runs; its check against the engine's active document skips
// activating one that is already active.
void DrawingWorkspace::documentActivated(int documentIndex)
{
    if (DrawingView* v = view(documentIndex))
        tabs_->setCurrentWidget(v);
}

// The workspace is brought forward and the tab shown before zooming, so the view and its marker
// are on screen.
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
