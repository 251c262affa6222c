// What the engine keeps from one query for the next. Nothing kept may change an answer: every
// entry names the drawing's revision it was made at and counts only at that revision.
//
// QueryCache belongs to one filter in one document: the filter compiled and a bucket grid over the
// entities it takes once it has been asked often enough. A prepared query owns one; plain
// selections share those of a short list the document keeps, found by the filter's content.
//
// RecentAnswers and RecentShapes belong to the application and serve all its documents: the
// answers of recent small queries by their exact question (a net walk asks the same fence of each
// of its lines twice), and the drawn shapes of inserts recently tested (a net's junction marks are
// tested again for each of its lines). Their slots are made once and reused from one document to
// the next, so a scan through many drawings does not make and free tables for each.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "cad/cad.h"
#include "engine/compiled_filter.h"
#include "geometry/geometry.h"
#include "geometry/grid_index.h"

namespace torvane::dxf {
class Drawing;
}

namespace torvane::engine {

enum class SpatialTest : std::uint32_t { Window, Crossing, Fence };

// A spatial question by its exact terms: the kind of test and its points (a window by its
// corners; fences and polygons of up to four points), at one revision of the drawing.
struct SpatialQuestion {
    std::uint64_t revision = 0;
    SpatialTest test = SpatialTest::Window;
    std::uint32_t count = 0; // 0: not a question whose answer is kept
    std::array<geom::Vec2, 4> points{};
    // The hash of the terms above, set by seal() once they are filled in; questions are
    // compared and kept by it first.
    std::uint64_t digest = 0;

    void seal() { digest = hash(); }
    bool operator==(const SpatialQuestion& other) const;
    std::uint64_t hash() const;
};

class QueryCache {
public:
    // serial: names this cache among all the application has made (never reused), so that the
    // answers kept for it are found by it alone.
    QueryCache(const cad::Filter& filter, std::uint64_t serial) : filter_(filter), compiled_(filter), serial_(serial) {}

    const cad::Filter& filter() const noexcept { return filter_; }
    std::uint64_t serial() const noexcept { return serial_; }
    bool matches(const dxf::Drawing& drawing, std::size_t entity) { return compiled_.matches(drawing, entity); }

    // --- Bucket grid ----------------------------------------------------------------------------
    // After this many spatial queries at one revision of the drawing (and at least one for every
    // 512 entities, so that making it costs little next to the queries it serves), the filter
    // gets a bucket grid of its own over the visible entities it takes. It answers the small
    // queries (a probe at a line end, a fence along one line) from a bucket or two, without a
    // test of the filter per candidate; larger ones go to the document's R-tree.
    static constexpr std::size_t queriesBeforeOwnGrid = 32;

    // The candidates of a query from the filter's grid, made here when it is due: true when it
    // answers, with the visible entities the filter takes whose boxes meet the box appended in
    // increasing order. madeGrid tells whether this call made the grid.
    bool gridAnswers(const dxf::Drawing& drawing, const geom::Box& box, std::vector<std::uint32_t>& out,
                     bool& madeGrid);

    // Frees the grid (a document left behind, or closed); it is made again when enough queries
    // follow.
    void drop();

private:
    cad::Filter filter_;
    CompiledFilter compiled_;
    std::uint64_t serial_;
    std::size_t spatialQueries_ = 0;
    bool hasGrid_ = false;
    std::uint64_t gridRevision_ = 0; // of the drawing when the grid was made
    geom::GridIndex grid_;
};

class RecentAnswers {
public:
    // Answers with more entities than this are not kept (a window over a whole sheet).
    static constexpr std::size_t keptHits = 64;

    // The entities that passed the exact test when the same question was last asked of that
    // query cache, in drawing order; nullptr when it is not known.
    const std::vector<std::uint32_t>* find(std::uint64_t cache, const SpatialQuestion& question) const;
    // Keeps an answer; one with more than keptHits entities is not kept.
    void keep(std::uint64_t cache, const SpatialQuestion& question, const std::vector<std::uint32_t>& hits);

private:
    struct Slot {
        std::uint64_t cache = 0; // 0: empty
        SpatialQuestion question;
        std::vector<std::uint32_t> hits;
    };
    static constexpr std::size_t slots = 1024;
    static std::size_t slotIndex(std::uint64_t cache, const SpatialQuestion& question);
    std::vector<Slot> slots_;
};

class RecentShapes {
public:
    // Large shapes (a title block, a whole panel) are not kept, so the slots stay small.
    static constexpr std::size_t largestKeptShape = 64;

    // The shape kept for the entity of that document at that revision, or nullptr.
    const geom::Shape* find(std::uint64_t document, std::uint64_t revision, std::uint32_t entity) const;
    // Keeps a copy of a shape (when it is small enough); returns the copy, or shape itself.
    const geom::Shape& keep(std::uint64_t document, std::uint64_t revision, std::uint32_t entity,
                            const geom::Shape& shape);
    // Forgets every shape of a document.
    void forget(std::uint64_t document);

private:
    struct Slot {
        std::uint64_t document = 0; // 0: empty
        std::uint64_t revision = 0;
        std::uint32_t entity = 0;
        geom::Shape shape;
    };
    // One slot per entity index modulo the count.
    static constexpr std::size_t slots = 4096;
    std::vector<Slot> slots_;
};

// Empties a shape and keeps its capacity, so that probes do not allocate.
void clearShape(geom::Shape& shape);

// Entities on layers that are off or frozen are not found by window, crossing or fence.
bool visible(const dxf::Drawing& drawing, std::size_t entity);

} // namespace torvane::engine
