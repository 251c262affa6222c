// The embedded CAD application: the documents it has opened, in order, and the active one.
#include <algorithm>

#include "dxf/drawing.h"
#include "engine/document.h"
#include "engine/document_state.h"
#include "engine/engine.h"

namespace torvane::engine {

// The open documents in order, as they are at each call (the CAD's collection is live too).
class EmbeddedDocuments : public cad::Documents {
public:
    // Holds a reference to the application and asks it again at every call, so it is valid only
    // while the application lives.
    explicit EmbeddedDocuments(EmbeddedApplication& app) : app_(app) {}
    int count() const override { return app_.documentCount(); }
    std::unique_ptr<cad::Document> item(int index) const override { return app_.documentHandle(index); }

private:
    EmbeddedApplication& app_;
};

// Document states are counted by hand. The application's entry holds one reference and each handle
// holds others; the state is deleted only when the last one goes.
void EmbeddedApplication::Release::operator()(DocumentState* state) const noexcept
{
    if (--state->references == 0)
        delete state;
}

EmbeddedApplication::EmbeddedApplication(InteractivePort* port)
    : caches_(std::make_unique<ApplicationCaches>()), port_(port)
{
}

// close clears each state's caches and drops its drawing. States still held by handles stay
// allocated until their last reference is released.
EmbeddedApplication::~EmbeddedApplication()
{
    // Handles that outlive the application report their documents closed.
    for (auto& doc : documents_)
        doc->close();
}

// Every index-based call goes through here. With two documents open, index 3 throws "no document 3
// (2 open)".
DocumentState& EmbeddedApplication::state(int documentIndex) const
{
    if (documentIndex < 0 || documentIndex >= documentCount())
        throw CadError("no document " + std::to_string(documentIndex) + " (" + std::to_string(documentCount()) +
                       " open)");
    return *documents_[static_cast<std::size_t>(documentIndex)];
}

void EmbeddedApplication::setStopRequest(const std::atomic<bool>* stopRequested) noexcept
{
    caches_->stopRequested = stopRequested;
}

int EmbeddedApplication::open(const std::filesystem::path& path, dxf::LoadFindings* findings)
{
    return adopt(dxf::Drawing::readFile(path, findings));
}

int EmbeddedApplication::adopt(std::unique_ptr<dxf::Drawing> drawing)
{
    // documentsOpened_ is only ever incremented, so each adopted document gets a serial that later
    // documents do not reuse; the first one is 1.
    auto* state = new DocumentState(std::move(drawing), *caches_, ++documentsOpened_);
    // This is the reference counted for the application's own entry in documents_.
    ++state->references;
    documents_.emplace_back(state);
    state->documentIndex = static_cast<int>(documents_.size()) - 1;
    // A newly adopted document becomes the active one, and its index is returned.
    active_ = state->documentIndex;
    return active_;
}

void EmbeddedApplication::close(int documentIndex)
{
    // state() checks the index and throws before anything is erased. Afterwards the remaining
    // states are renumbered, so each documentIndex matches its position again.
    state(documentIndex).close();
    documents_.erase(documents_.begin() + documentIndex);
    for (std::size_t i = 0; i < documents_.size(); ++i)
        documents_[i]->documentIndex = static_cast<int>(i);
    // With three documents open and active 2, closing 0 makes active 1. Closing the active
    // document 1 makes 0 active. Closing the active document 0 keeps 0 while others remain.
    // Closing the last document leaves -1.
    if (active_ > documentIndex)
        --active_;
    else if (active_ == documentIndex)
        active_ = documents_.empty() ? -1 : std::max(documentIndex - 1, 0);
}

int EmbeddedApplication::documentCount() const noexcept
{
    return static_cast<int>(documents_.size());
}

dxf::Drawing& EmbeddedApplication::drawing(int documentIndex)
{
    return *state(documentIndex).drawing;
}

const dxf::Drawing& EmbeddedApplication::drawing(int documentIndex) const
{
    return *state(documentIndex).drawing;
}

std::optional<std::size_t> EmbeddedApplication::entityIndex(int documentIndex, cad::ObjectId id) const
{
    // An object id is the entity index plus one, so id 1 is entity 0. Ids below 1 or above the
    // entity count give nullopt.
    if (id < 1 || static_cast<std::uint64_t>(id) > drawing(documentIndex).entityCount())
        return std::nullopt;
    return static_cast<std::size_t>(id - 1);
}

std::optional<EmbeddedApplication::EntityPlace> EmbeddedApplication::entityPlace(int documentIndex,
                                                                                 cad::ObjectId id) const
{
    const std::optional<std::size_t> entity = entityIndex(documentIndex, id);
    if (!entity)
        return std::nullopt;
    const dxf::Drawing& d = drawing(documentIndex);
    return EntityPlace{d.entityHandle(*entity), d.entityLine(*entity)};
}

// Returns false and writes nothing when the drawing is unmodified. Otherwise it saves in two steps
// and appends the save's warnings to the caller's list.
bool EmbeddedApplication::saveIfModified(int documentIndex, bool overwriteReadOnly, Warnings* warnings)
{
    std::optional<FileReplacement> replacement = prepareSave(documentIndex, overwriteReadOnly);
    if (!replacement)
        return false;
    Warnings written = finishSave(documentIndex, *replacement);
    if (warnings)
        warnings->insert(warnings->end(), written.begin(), written.end());
    return true;
}

std::optional<FileReplacement> EmbeddedApplication::prepareSave(int documentIndex, bool overwriteReadOnly,
                                                                bool replaceChanged, UserText readOnlyHint)
{
    DocumentState& doc = state(documentIndex);
    // Layer-lock changes kept in the state are written to the drawing before it is checked for
    // changes and saved.
    doc.applyLockFlags();
    const dxf::Drawing& d = *doc.drawing;
    if (!d.modified())
        return std::nullopt;
    return d.prepareSave(d.path(), overwriteReadOnly, replaceChanged, std::move(readOnlyHint));
}

Warnings EmbeddedApplication::finishSave(int documentIndex, FileReplacement& replacement)
{
    return state(documentIndex).drawing->finishSave(replacement);
}

std::optional<cad::ObjectId> EmbeddedApplication::findByHandle(int documentIndex, const std::string& handle) const
{
    return state(documentIndex).findByHandle(handle);
}

void EmbeddedApplication::setUseSpatialIndex(bool use)
{
    useIndex_ = use;
}

std::unique_ptr<cad::Document> EmbeddedApplication::activeDocument()
{
    // active_ is -1 after the last document closes, so this throws.
    if (active_ < 0 || active_ >= documentCount())
        throw CadError(UserText(USER_TEXT("torvane", "no document is open")));
    return documentHandle(active_);
}

std::unique_ptr<cad::Documents> EmbeddedApplication::documents()
{
    return std::make_unique<EmbeddedDocuments>(*this);
}

std::unique_ptr<cad::Document> EmbeddedApplication::documentHandle(int documentIndex)
{
    return std::make_unique<EmbeddedDocument>(*this, DocumentRef(&state(documentIndex)));
}

const QueryStatistics& EmbeddedApplication::statistics() const noexcept
{
    return caches_->statistics;
}

void EmbeddedApplication::zoomCenter(double x, double y, double magnification)
{
    // Without a port the zoom request is ignored.
    if (port_)
        port_->zoomed(active_, x, y, magnification);
}

} // namespace torvane::engine
