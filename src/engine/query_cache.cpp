/*
 * Implements what queries leave for later ones. QueryCache counts a filter's spatial queries at
 * one drawing revision and, once enough arrive, builds a bucket grid over the visible entities the
 * filter takes. RecentAnswers and RecentShapes are direct-mapped tables, allocated at their first
 * keep, in which each new entry overwrites the slot it maps to. A lookup hits only when the stored
 * revision and the cache serial or document match the ones asked for, so a changed drawing misses
 * without the tables being cleared.
 */
#include "engine/query_cache.h"

#include <algorithm>
#include <cstring>

#include "dxf/drawing.h"
#include "shell/large_memory.h"

namespace torvane::engine {

void clearShape(geom::Shape& shape)
{
    shape.segments.clear();
    shape.arcs.clear();
    shape.points.clear();
    shape.quads.clear();
}

bool visible(const dxf::Drawing& drawing, std::size_t entity)
{
    // An entity without a layer index counts as visible.
    const std::optional<std::size_t> layer = drawing.entityLayerIndex(entity);
    if (!layer)
        return true;
    const dxf::Layer& l = drawing.layer(*layer);
    return l.on() && !l.frozen();
}

// --- Questions ---------------------------------------------------------------------------------

bool SpatialQuestion::operator==(const SpatialQuestion& other) const
{
    // The digest is compared first, so most mismatches end before the memcmp. Only the first count
    // points are compared, so unused trailing points never matter.
    return digest == other.digest && revision == other.revision && test == other.test && count == other.count &&
           std::memcmp(points.data(), other.points.data(), count * sizeof(geom::Vec2)) == 0;
}

std::uint64_t SpatialQuestion::hash() const
{
    // Revision is left out of the hash, so the same question at a newer revision maps to the same
    // slot and replaces the old answer. Coordinates are hashed by their bit patterns, so 0.0 and
    // -0.0 hash differently.
    std::uint64_t h = (std::uint64_t{static_cast<std::uint32_t>(test)} << 8 | count) * 0x9E3779B97F4A7C15ULL;
    for (std::uint32_t i = 0; i < count; ++i)
        for (const double v : {points[i].x, points[i].y}) {
            std::uint64_t bits = 0;
            std::memcpy(&bits, &v, sizeof bits);
            h = (h ^ bits) * 0x100000001B3ULL;
            h ^= h >> 29;
        }
    return h;
}

// --- One filter's cache ------------------------------------------------------------------------

bool QueryCache::gridAnswers(const dxf::Drawing& drawing, const geom::Box& box, std::vector<std::uint32_t>& out,
                             bool& madeGrid)
{
    madeGrid = false;
    const std::uint64_t revision = drawing.revision();
    // A grid from an older revision is thrown away, and the query count starts again at this
    // revision.
    if (hasGrid_ && gridRevision_ != revision) {
        hasGrid_ = false;
        spatialQueries_ = 0;
        grid_ = geom::GridIndex{};
    }
    if (!hasGrid_) {
        const std::size_t n = drawing.entityCount();
        // The count is raised before the comparison, so the grid is built on the query that
        // reaches max(32, n/512). With 100,000 entities that is the 195th query; with 5,000
        // entities it is the 32nd.
        if (++spatialQueries_ < std::max(queriesBeforeOwnGrid, n / 512))
            return false;
        // Room for every entity: only the pages the taken ones fill are ever touched.
        LargeVector<geom::Box> boxes;
        LargeVector<std::uint32_t> taken;
        boxes.reserve(n);
        taken.reserve(n);
        // The loop runs upward, so the grid's entity indices are taken in increasing order.
        // Visibility is read at build time only.
        for (std::size_t i = 0; i < n; ++i)
            if (compiled_.matches(drawing, i) && visible(drawing, i)) {
                boxes.push_back(drawing.entityBounds(i));
                taken.push_back(static_cast<std::uint32_t>(i));
            }
        grid_.build(std::move(boxes), std::move(taken));
        hasGrid_ = true;
        gridRevision_ = revision;
        madeGrid = true;
    }
    return grid_.query(box, out);
}

void QueryCache::drop()
{
    hasGrid_ = false;
    spatialQueries_ = 0;
    grid_ = geom::GridIndex{};
}

// --- Answers of recent queries -----------------------------------------------------------------

std::size_t RecentAnswers::slotIndex(std::uint64_t cache, const SpatialQuestion& question)
{
    // The cache serial is mixed into the slot choice, so equal questions from different filters
    // usually occupy different slots; find still compares the serial.
    return ((question.digest ^ cache) * 0x9E3779B97F4A7C15ULL >> 32) % slots;
}

const std::vector<std::uint32_t>* RecentAnswers::find(std::uint64_t cache, const SpatialQuestion& question) const
{
    if (question.count == 0 || slots_.empty())
        return nullptr;
    const Slot& slot = slots_[slotIndex(cache, question)];
    return slot.cache == cache && slot.question == question ? &slot.hits : nullptr;
}

void RecentAnswers::keep(std::uint64_t cache, const SpatialQuestion& question, const std::vector<std::uint32_t>& hits)
{
    // An answer too large to keep leaves the slot's earlier answer in place.
    if (question.count == 0 || hits.size() > keptHits)
        return;
    if (slots_.empty())
        slots_.resize(slots);
    Slot& slot = slots_[slotIndex(cache, question)];
    slot.cache = cache;
    slot.question = question;
    slot.hits.assign(hits.begin(), hits.end());
}

// --- Shapes of recently tested entities --------------------------------------------------------

const geom::Shape* RecentShapes::find(std::uint64_t document, std::uint64_t revision, std::uint32_t entity) const
{
    if (slots_.empty())
        return nullptr;
    // Entities whose indices differ by a multiple of 4096 share a slot, for example 5 and 4101;
    // the most recent keep wins.
    const Slot& slot = slots_[entity % slots];
    if (slot.document == document && slot.revision == revision && slot.entity == entity)
        return &slot.shape;
    return nullptr;
}

const geom::Shape& RecentShapes::keep(std::uint64_t document, std::uint64_t revision, std::uint32_t entity,
                                      const geom::Shape& shape)
{
    // A shape too large to keep is returned uncopied, so the caller's reference lives only as long
    // as its own shape.
    if (shape.segments.size() + shape.arcs.size() + shape.points.size() + shape.quads.size() > largestKeptShape)
        return shape;
    if (slots_.empty())
        slots_.resize(slots);
    Slot& slot = slots_[entity % slots];
    slot.document = document;
    slot.revision = revision;
    slot.entity = entity;
    // assign reuses the slot's vector capacity, so a keep into a used slot usually does not
    // allocate.
    slot.shape.segments.assign(shape.segments.begin(), shape.segments.end());
    slot.shape.arcs.assign(shape.arcs.begin(), shape.arcs.end());
    slot.shape.points.assign(shape.points.begin(), shape.points.end());
    slot.shape.quads.assign(shape.quads.begin(), shape.quads.end());
    return slot.shape;
}

void RecentShapes::forget(std::uint64_t document)
{
    for (Slot& slot : slots_)
        if (slot.document == document) {
            // Document 0 marks the slot empty; clearShape keeps the capacity for the next keep.
            slot.document = 0;
            clearShape(slot.shape);
        }
}

} // namespace torvane::engine
