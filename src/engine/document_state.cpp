/*
 * Holds the state kept beside one document's drawing: pending layer-lock changes, a handle lookup,
 * filter caches, the R-tree of entity bounds, cached shapes and reusable selection sets. Caches
 * shared between documents live in ApplicationCaches, and the state enrols and removes itself
 * there, identified by its serial. Lock changes stay in lockFlags until applyLockFlags writes them
 * to the drawing. The handle map and R-tree are brought up to date when used, from the entity
 * count and the drawing's revision. close releases everything, the drawing included, leaving the
 * object only for the handles that still hold it.
 */
#include "engine/document_state.h"

#include <algorithm>

#include "engine/engine.h"

namespace torvane::engine {

void DocumentState::close()
{
    // Removing this state from the grid holders keeps holdGrids from calling dropGrids on a closed
    // state. Sets are marked erased so handles still holding them see them as deleted.
    const auto holder = std::find(caches->gridHolders.begin(), caches->gridHolders.end(), this);
    if (holder != caches->gridHolders.end())
        caches->gridHolders.erase(holder);
    caches->shapes.forget(serial);
    for (const auto& weak : prepared)
        if (const std::shared_ptr<QueryCache> cache = weak.lock())
            cache->drop();
    for (const auto& set : sets)
        set->erased = true;
    sets.clear();
    deletedSets.clear();
    filters.clear();
    prepared.clear();
    index = geom::SpatialIndex{};
    byHandle.clear();
    candidates = {};
    hits = {};
    shape = {};
    lockFlags.clear();
    drawing.reset();
}

// --- Layer lock flags ---------------------------------------------------------------------------

bool DocumentState::layerLocked(std::size_t layer) const
{
    // The flags mean -1 no change, 0 unlocked and 1 locked. A layer beyond the flags' size reads
    // the drawing's own state.
    if (layer < lockFlags.size() && lockFlags[layer] >= 0)
        return lockFlags[layer] != 0;
    return drawing->layer(layer).locked();
}

void DocumentState::setLayerLocked(std::size_t layer, bool locked)
{
    if (layer >= drawing->layerCount())
        throw CadError(drawing->fileName() + ": no layer " + std::to_string(layer));
    if (lockFlags.size() < drawing->layerCount())
        lockFlags.resize(drawing->layerCount(), -1);
    // Setting a layer back to the drawing's value resets its flag to -1. For a locked layer,
    // setting false gives 0, and setting true again gives -1.
    lockFlags[layer] = locked == drawing->layer(layer).locked() ? -1 : (locked ? 1 : 0);
}

void DocumentState::applyLockFlags()
{
    // Each pending change is written once, and then the flags are cleared.
    for (std::size_t i = 0; i < lockFlags.size(); ++i)
        if (lockFlags[i] >= 0)
            drawing->setLayerLocked(i, lockFlags[i] != 0);
    lockFlags.clear();
}

// --- Handles ------------------------------------------------------------------------------------

namespace {

// Upper case, leading zeros dropped (one zero kept for a handle of zeros).
std::string handleKey(std::string handle)
{
    for (char& c : handle)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    // Handles are compared without case and without leading zeros. "00a1" becomes "A1", "000"
    // becomes "0", and an empty string stays empty.
    handle.erase(0, std::min(handle.find_first_not_of('0'), handle.size() - (handle.empty() ? 0 : 1)));
    return handle;
}

} // namespace

std::optional<cad::ObjectId> DocumentState::findByHandle(const std::string& handle)
{
    // The map is rebuilt whenever its size differs from the entity count, as it does after
    // entities are added. Found indices are turned into ids through objectIdOf.
    if (byHandle.size() != drawing->entityCount()) {
        byHandle.clear();
        for (std::size_t i = 0; i < drawing->entityCount(); ++i)
            byHandle.emplace(handleKey(drawing->entityHandle(i)), static_cast<std::uint32_t>(i));
    }
    auto it = byHandle.find(handleKey(handle));
    if (it == byHandle.end())
        return std::nullopt;
    return objectIdOf(it->second);
}

// --- Query caches -------------------------------------------------------------------------------

QueryCache& DocumentState::cacheOf(const cad::Filter& filter)
{
    // The one found is moved to the front: a routine makes all its queries with one filter.
    auto found = std::find_if(filters.begin(), filters.end(), [&](const auto& f) { return f->filter() == filter; });
    // A filter that is found is moved to the front. At most 16 filters are kept: a new filter
    // beyond that clears all of them and starts over.
    if (found != filters.end()) {
        if (found != filters.begin())
            std::rotate(filters.begin(), found, found + 1);
        return *filters.front();
    }
    // Commands use a handful of filters; a program that keeps making new ones starts over.
    constexpr std::size_t kept = 16;
    if (filters.size() >= kept)
        filters.clear();
    filters.insert(filters.begin(), std::make_shared<QueryCache>(filter, ++caches->queryCachesMade));
    ++caches->statistics.filtersCompiled;
    return *filters.front();
}

std::shared_ptr<QueryCache> DocumentState::preparedCache(const cad::Filter& filter)
{
    // Only weak references are kept, so each prepared cache lives as long as its query owns it.
    // Expired entries are pruned before one is added.
    std::erase_if(prepared, [](const auto& weak) { return weak.expired(); });
    auto cache = std::make_shared<QueryCache>(filter, ++caches->queryCachesMade);
    ++caches->statistics.filtersCompiled;
    prepared.push_back(cache);
    return cache;
}

bool DocumentState::gridAnswers(QueryCache& cache, const geom::Box& box, std::vector<std::uint32_t>& out)
{
    bool madeGrid = false;
    const bool answered = cache.gridAnswers(*drawing, box, out, madeGrid);
    // A grid that was just made moves this document to the front of the grid holders.
    if (madeGrid) {
        ++caches->statistics.gridsMade;
        holdGrids();
    }
    if (answered)
        ++caches->statistics.gridCandidates;
    return answered;
}

void DocumentState::holdGrids()
{
    std::vector<DocumentState*>& holders = caches->gridHolders;
    const auto found = std::find(holders.begin(), holders.end(), this);
    if (found != holders.end()) {
        std::rotate(holders.begin(), found, found + 1);
        return;
    }
    holders.insert(holders.begin(), this);
    // When more documents than documentsWithGrids hold grids, the least recently used one drops
    // all of its filters' grids.
    if (holders.size() > ApplicationCaches::documentsWithGrids) {
        DocumentState* left = holders.back();
        holders.pop_back();
        left->dropGrids();
    }
}

void DocumentState::dropGrids()
{
    for (auto& f : filters)
        f->drop();
    for (const auto& weak : prepared)
        if (const std::shared_ptr<QueryCache> cache = weak.lock())
            cache->drop();
}

// --- R-tree and shapes --------------------------------------------------------------------------

void DocumentState::ensureIndex()
{
    const std::size_t n = drawing->entityCount();
    const std::uint64_t revision = drawing->revision();
    // The first call indexes every entity. Later calls remove each changed, already indexed entity
    // under its old bounds and reinsert it once with its current bounds. Sorting and dropping
    // duplicates covers an entity that changed several times. Entities added since the last update
    // are then appended.
    if (!indexBuilt) {
        // Straight from the entity records: no list of boxes is made on the way.
        index.build(n, [this](std::uint32_t i) -> const geom::Box& { return drawing->entityBounds(i); });
        indexBuilt = true;
    } else if (revision != indexRevision) {
        std::vector<std::uint32_t> changed;
        for (const dxf::EntityChange& change : drawing->boundsChangesSince(indexRevision))
            if (change.entity < indexedEntities) {
                index.remove(change.boundsBefore, static_cast<std::uint32_t>(change.entity));
                changed.push_back(static_cast<std::uint32_t>(change.entity));
            }
        std::sort(changed.begin(), changed.end());
        changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
        for (const std::uint32_t i : changed)
            index.insert(drawing->entityBounds(i), i);
        for (std::size_t i = indexedEntities; i < n; ++i)
            index.insert(drawing->entityBounds(i), static_cast<std::uint32_t>(i));
    }
    indexRevision = revision;
    indexedEntities = n;
}

const geom::Shape& DocumentState::shapeOf(std::uint32_t entity)
{
    const std::uint64_t revision = drawing->revision();
    // Shapes are cached by serial, revision and entity. On a miss the shape is built in the
    // state's reusable buffer and handed to the shared cache.
    if (const geom::Shape* kept = caches->shapes.find(serial, revision, entity))
        return *kept;
    clearShape(shape);
    drawing->appendShape(entity, shape);
    return caches->shapes.keep(serial, revision, entity, shape);
}

// --- Selection sets -----------------------------------------------------------------------------

std::shared_ptr<SetData> DocumentState::newSet(const std::string& name)
{
    // A deleted set is reused only when deletedSets holds its sole reference, meaning no handle
    // still refers to it.
    for (auto spare = deletedSets.begin(); spare != deletedSets.end(); ++spare)
        if (spare->use_count() == 1) {
            std::shared_ptr<SetData> set = std::move(*spare);
            deletedSets.erase(spare);
            set->name = name;
            set->erased = false;
            return set;
        }
    auto set = std::make_shared<SetData>();
    set->name = name;
    return set;
}

void DocumentState::keepDeleted(const std::shared_ptr<SetData>& set)
{
    set->clear();
    set->erased = true;
    // Sets are cleared and marked erased in any case, but at most 8 are kept for reuse.
    constexpr std::size_t kept = 8;
    if (deletedSets.size() < kept)
        deletedSets.push_back(set);
}

} // namespace torvane::engine
