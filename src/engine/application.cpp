// The embedded CAD application: the documents it has opened, in order, and the active one.
#include <algorithm>

#include "dxf/drawing.h"
#include "engine/document.h"
#include "engine/document_state.h"
#include "engine/engine.h"

namespace torvane::engine {
namespace {

class EmbeddedDocuments : public cad::Documents {
public:
    EmbeddedDocuments(EmbeddedApplication& app, std::vector<DocumentRef> docs) : app_(app), docs_(std::move(docs)) {}
    int count() const override { return static_cast<int>(docs_.size()); }
    std::unique_ptr<cad::Document> item(int index) const override
    {
        if (index < 0 || static_cast<std::size_t>(index) >= docs_.size())
            throw CadError("no document " + std::to_string(index) + " (" + std::to_string(docs_.size()) + " open)");
        return std::make_unique<EmbeddedDocument>(app_, docs_[static_cast<std::size_t>(index)]);
    }

private:
    EmbeddedApplication& app_;
    // The documents open when the collection was asked for; one closed since throws when used.
    std::vector<DocumentRef> docs_;
};

} // namespace

void EmbeddedApplication::Release::operator()(DocumentState* state) const noexcept
{
    if (--state->references == 0)
        delete state;
}

EmbeddedApplication::EmbeddedApplication(InteractivePort* port)
    : caches_(std::make_unique<ApplicationCaches>()), port_(port)
{
}

EmbeddedApplication::~EmbeddedApplication()
{
    // Handles that outlive the application report their documents closed.
    for (auto& doc : documents_)
        doc->close();
}

DocumentState& EmbeddedApplication::state(int documentIndex) const
{
    if (documentIndex < 0 || documentIndex >= documentCount())
        throw CadError("no document " + std::to_string(documentIndex) + " (" + std::to_string(documentCount()) +
                       " open)");
    return *documents_[static_cast<std::size_t>(documentIndex)];
}

int EmbeddedApplication::open(const std::filesystem::path& path, dxf::LoadFindings* findings)
{
    return adopt(dxf::Drawing::readFile(path, findings));
}

int EmbeddedApplication::adopt(std::unique_ptr<dxf::Drawing> drawing)
{
    auto* state = new DocumentState(std::move(drawing), *caches_, ++documentsOpened_);
    ++state->references;
    documents_.emplace_back(state);
    state->documentIndex = static_cast<int>(documents_.size()) - 1;
    active_ = state->documentIndex;
    return active_;
}

void EmbeddedApplication::close(int documentIndex)
{
    state(documentIndex).close();
    documents_.erase(documents_.begin() + documentIndex);
    for (std::size_t i = 0; i < documents_.size(); ++i)
        documents_[i]->documentIndex = static_cast<int>(i);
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

bool EmbeddedApplication::saveIfModified(int documentIndex)
{
    DocumentState& doc = state(documentIndex);
    doc.applyLockFlags();
    dxf::Drawing& d = *doc.drawing;
    if (!d.modified())
        return false;
    d.save(d.path());
    return true;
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
    if (active_ < 0 || active_ >= documentCount())
        throw CadError("no document is open");
    return std::make_unique<EmbeddedDocument>(*this, DocumentRef(documents_[static_cast<std::size_t>(active_)].get()));
}

std::unique_ptr<cad::Documents> EmbeddedApplication::documents()
{
    std::vector<DocumentRef> docs;
    docs.reserve(documents_.size());
    for (const auto& doc : documents_)
        docs.emplace_back(doc.get());
    return std::make_unique<EmbeddedDocuments>(*this, std::move(docs));
}

const QueryStatistics& EmbeddedApplication::statistics() const noexcept
{
    return caches_->statistics;
}

void EmbeddedApplication::zoomCenter(double x, double y, double magnification)
{
    if (port_)
        port_->zoomed(active_, x, y, magnification);
}

} // namespace torvane::engine
