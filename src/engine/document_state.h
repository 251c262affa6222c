// One open document of the embedded engine: its drawing, its named selection sets, its R-tree
// over the entity bounds, the query caches of its filters, and the layer lock flags set through
// the CAD interface. Handles (documents, selection sets, entities, prepared queries) refer to it
// through DocumentRef; closing the document frees all it holds at once, and every handle used
// afterwards throws CadError.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "cad/cad.h"
#include "dxf/drawing.h"
#include "engine/engine.h"
#include "engine/query_cache.h"
#include "geometry/spatial_index.h"

namespace torvane::engine {

// Throws the CadError the message function makes. The paths every query takes (a set's members,
// an object by id) call this for their errors, so that building the message does not weigh on
// them.
template <class Message>
[[noreturn]]
#if defined(__GNUC__)
__attribute__((noinline, cold))
#endif
void raise(const Message& message)
{
    throw CadError(message());
}

inline geom::Vec2 xy(const cad::Point& p)
{
    return {p.x, p.y};
}

inline cad::Point toPoint(const dxf::Vec3& v)
{
    return {v.x, v.y, v.z};
}

// The members of a named selection set.
struct SetData {
    std::string name;
    std::vector<std::uint32_t> members; // entity indexes, in the order added
    std::vector<bool> present;          // by entity index
    bool erased = false;

    void add(std::uint32_t entity)
    {
        if (entity >= present.size())
            present.resize(std::max<std::size_t>(entity + 1, present.size() * 2), false);
        if (present[entity])
            return;
        present[entity] = true;
        members.push_back(entity);
    }
    void clear()
    {
        for (std::uint32_t e : members)
            present[e] = false;
        members.clear();
    }
};

struct DocumentState;

// What the application keeps for all its documents.
struct ApplicationCaches {
    RecentAnswers answers;
    RecentShapes shapes;
    std::uint64_t queryCachesMade = 0; // gives each query cache its serial
    QueryStatistics statistics;
    // The documents whose filters hold bucket grids, the latest first. A scan works through its
    // documents one after the other: the grids of documents it has left are dropped, so that
    // their memory serves the next document's grids instead of piling up.
    static constexpr std::size_t documentsWithGrids = 2;
    std::vector<DocumentState*> gridHolders;
    // Raised by the front end to stop the running command (see EmbeddedApplication).
    const std::atomic<bool>* stopRequested = nullptr;
    bool stopping() const noexcept
    {
        return stopRequested != nullptr && stopRequested->load(std::memory_order_relaxed);
    }
};

struct DocumentState {
    DocumentState(std::unique_ptr<dxf::Drawing> d, ApplicationCaches& c, std::uint64_t s)
        : drawing(std::move(d)), caches(&c), serial(s)
    {
    }
    DocumentState(const DocumentState&) = delete;
    DocumentState& operator=(const DocumentState&) = delete;

    // Null once the document is closed.
    std::unique_ptr<dxf::Drawing> drawing;
    ApplicationCaches* caches;
    // Names the document among all the application has opened (never reused).
    std::uint64_t serial;
    int documentIndex = 0;
    // The application and the handles that refer to the state (see DocumentRef).
    std::size_t references = 0;

    std::vector<std::shared_ptr<SetData>> sets;
    // Deleted sets, kept for the next sets of the document: the routines make and delete a named
    // set for every call, and a set's presence map spans the whole drawing. One is taken again
    // only when no handle refers to it any more (a handle of a deleted set must go on reporting
    // it deleted).
    std::vector<std::shared_ptr<SetData>> deletedSets;

    geom::SpatialIndex index;
    std::size_t indexedEntities = 0;
    bool indexBuilt = false;
    std::uint64_t indexRevision = 0; // of the drawing the R-tree was last brought up to
    std::unordered_map<std::string, std::uint32_t> byHandle;

    // The query caches of the filters of recent plain selections, found by content, the latest
    // first; and those of the prepared queries, which own them.
    std::vector<std::shared_ptr<QueryCache>> filters;
    std::vector<std::weak_ptr<QueryCache>> prepared;

    // Reused per query so that probes do not allocate.
    std::vector<std::uint32_t> candidates;
    std::vector<std::uint32_t> hits;
    geom::Shape shape;

    // Lock flags set through the CAD interface, by layer index (-1: as in the drawing). They
    // reach the drawing only when it is saved, so a layer unlocked for a query and locked again
    // leaves the drawing unmodified.
    std::vector<signed char> lockFlags;

    bool closed() const noexcept { return drawing == nullptr; }
    // Frees the drawing and everything kept for it; the state stays for the handles that still
    // refer to it, which then report the document closed.
    void close();

    bool layerLocked(std::size_t layer) const;
    void setLayerLocked(std::size_t layer, bool locked);
    // Writes the lock flags that differ from the drawing's into it.
    void applyLockFlags();

    // The entity index of an object id; CadError when the drawing has no such object.
    std::size_t entityOf(cad::ObjectId id) const
    {
        if (id < 1 || static_cast<std::uint64_t>(id) > drawing->entityCount())
            raise([&] { return drawing->fileName() + ": no object with id " + std::to_string(id); });
        return static_cast<std::size_t>(id - 1);
    }
    std::optional<cad::ObjectId> findByHandle(const std::string& handle);

    // The query cache of a plain selection's filter; the same codes and values give the same one.
    QueryCache& cacheOf(const cad::Filter& filter);
    // A query cache of the document's own for a prepared query.
    std::shared_ptr<QueryCache> preparedCache(const cad::Filter& filter);
    // The candidates of a query from the filter's grid (see QueryCache::gridAnswers).
    bool gridAnswers(QueryCache& cache, const geom::Box& box, std::vector<std::uint32_t>& out);
    // Puts this document first among those holding grids; the grids of the one that drops out
    // of the list are freed.
    void holdGrids();
    void dropGrids();

    // Brings the R-tree up to the drawing: built at the first query, then following the
    // entities added and those whose bounds edits changed.
    void ensureIndex();

    // The drawn shape of an entity other than a line, kept in the application's recent shapes
    // when it is small.
    const geom::Shape& shapeOf(std::uint32_t entity);

    // A new set of the document: a deleted one taken again when there is one free.
    std::shared_ptr<SetData> newSet(const std::string& name);
    void keepDeleted(const std::shared_ptr<SetData>& set);
};

// A counted reference to a document's state, held by the application and by every handle. The
// state is deleted with its last reference. Not thread-safe, as the drawing it serves is used
// from one thread at a time.
class DocumentRef {
public:
    DocumentRef() = default;
    explicit DocumentRef(DocumentState* state) noexcept : state_(state) { acquire(); }
    DocumentRef(const DocumentRef& other) noexcept : state_(other.state_) { acquire(); }
    DocumentRef(DocumentRef&& other) noexcept : state_(other.state_) { other.state_ = nullptr; }
    DocumentRef& operator=(DocumentRef other) noexcept
    {
        std::swap(state_, other.state_);
        return *this;
    }
    ~DocumentRef() { release(); }

    // The state of an open document; CadError once it has been closed.
    DocumentState& live() const
    {
        if (state_->closed())
            raise([] { return UserText(USER_TEXT("torvane", "the document has been closed")); });
        return *state_;
    }
    DocumentState* get() const noexcept { return state_; }

private:
    void acquire() noexcept
    {
        if (state_)
            ++state_->references;
    }
    void release() noexcept
    {
        if (state_ && --state_->references == 0)
            delete state_;
        state_ = nullptr;
    }
    DocumentState* state_ = nullptr;
};

} // namespace torvane::engine
