// The window of the open drawings, one tab per document, standing in for the CAD's window: it
// answers the engine's interactive calls (pick entities, pick a point, activate, zoom). Below the
// tabs, a list shows what the load of the current drawing had to assume (hidden when nothing).
#pragma once

#include <QPointer>
#include <QWidget>
#include <map>
#include <utility>
#include <vector>

#include "app/drawing_view.h"
#include "engine/engine.h"

class QListWidget;
class QSplitter;
class QTabWidget;

namespace torvane::app {

class DrawingWorkspace : public QWidget, public engine::InteractivePort {
    Q_OBJECT
public:
    // app is only kept here; documents are shown as addDocument names them.
    explicit DrawingWorkspace(engine::EmbeddedApplication& app, QWidget* parent = nullptr);
    ~DrawingWorkspace() override;

    // Shows the application's document of that index in a new tab and makes it current, with
    // what its load had to assume.
    void addDocument(int documentIndex, dxf::LoadFindings findings = {});
    // While one lives, the tabs added get their labels only when it ends: the tab bar measures
    // every label again for each tab (and its close button) added, so a project of many drawings
    // would cost the square of their number. A tab bar in sight is hidden meanwhile (unless it
    // has the focus: then its tabs are labelled at once), so that no tab is seen without its label.
    class AddingDocuments {
    public:
        explicit AddingDocuments(DrawingWorkspace& workspace);
        ~AddingDocuments();
        AddingDocuments(const AddingDocuments&) = delete;
        AddingDocuments& operator=(const AddingDocuments&) = delete;

    private:
        DrawingWorkspace& workspace_;
    };
    // Drops the tab of a document the application has just closed; the tabs of the documents
    // after it take the indexes they now have.
    void removeDocument(int documentIndex);
    // The document's drawing now belongs to another file (saved under another name): its tab
    // says so.
    void documentRenamed(int documentIndex);
    DrawingView* view(int documentIndex) const;
    int viewCount() const noexcept { return static_cast<int>(views_.size()); }
    // The document of the current tab; -1 when none is open.
    int currentDocument() const;
    const dxf::LoadFindings& findings(int documentIndex) const;
    // Entity indexes to highlight, by document index; documents not named show none.
    void setHighlighted(DrawingView::Highlight kind, const std::map<int, std::vector<std::size_t>>& entities);
    // Repaints every view (after a command changed a drawing).
    void refreshViews();
    // Marks the tab of each drawing changed since it was read or saved with a "*".
    void showModifiedMarks();
    // Ends a running pick as cancelled.
    void cancelInteraction();
    bool interacting() const noexcept { return interacting_; }
    void bringToFront();

    // What the next picks of entities ask for, e.g. "端子を選択してください" (else objects).
    void setEntityPickPrompt(const QString& prompt) { entityPickPrompt_ = prompt; }
    std::vector<cad::ObjectId> pickEntities(int documentIndex, const cad::Filter& filter) override;
    std::optional<cad::Point> pickPoint(int documentIndex, const std::string& prompt) override;
    void documentActivated(int documentIndex) override;
    void zoomed(int documentIndex, double x, double y, double magnification) override;

signals:
    // A pick starts (true) or ends (false).
    void interactionChanged(bool interacting);
    // A pick was cancelled because another drawing came on screen: the drawing it was made in
    // is no longer the one the user sees.
    void pickCancelledBySwitch();
    // The close button of a document's tab was pressed.
    void closeRequested(int documentIndex);

private:
    struct Page {
        DrawingView* view = nullptr;
        dxf::LoadFindings findings;
        // Whether its tab shows the drawing as changed.
        bool markedModified = false;
    };
    // The tab's label: the file name, and "*" when the drawing has changed.
    QString tabLabel(int documentIndex) const;
    int documentOfTab(int tab) const;
    // The drawing on screen is the drawing the commands work on: the engine's active document
    // follows the current tab. A pick in another drawing ends cancelled.
    void currentTabChanged();
    void showFindingsOfCurrent();
    void makeFindingsPanel();

    // Runs the view's pick until it ends; false when cancelled.
    bool runPick(DrawingView& view);

    engine::EmbeddedApplication& app_;
    QTabWidget* tabs_;
    QSplitter* splitter_;
    // Made when a drawing with findings is first shown.
    QWidget* findingsPanel_ = nullptr;
    QListWidget* findingsList_ = nullptr;
    std::map<int, Page> views_;
    bool interacting_ = false;
    // The view of the running pick, and whether a switch of tabs cancelled it.
    DrawingView* pickingView_ = nullptr;
    bool cancelledBySwitch_ = false;
    // Shows the tab bar hidden while its labels were set, laid out with them.
    void showTabBarAgain();

    // While documents are added (AddingDocuments): how many batches are open, the labels their
    // tabs are still to get, and whether the tab bar was hidden for them.
    int addingDocuments_ = 0;
    std::vector<std::pair<QPointer<DrawingView>, QString>> pendingLabels_;
    QString entityPickPrompt_;
    bool barHiddenWhileAdding_ = false;
};

} // namespace torvane::app
