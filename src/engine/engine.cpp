#include "engine/engine.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <numbers>
#include <unordered_map>

#include "dxf/drawing.h"
#include "geometry/geometry.h"
#include "geometry/grid_index.h"
#include "geometry/spatial_index.h"
#include "geometry/wildcard.h"

namespace torvane::engine {

using cad::ObjectId;

// --- Scripted port ------------------------------------------------------------------------------

std::vector<ObjectId> ScriptedPort::pickEntities(int, const cad::Filter&)
{
    if (nextEntityPick_ >= entityPicks.size())
        return {};
    return entityPicks[nextEntityPick_++];
}

std::optional<cad::Point> ScriptedPort::pickPoint(int, const std::string& prompt)
{
    prompts.push_back(prompt);
    if (nextPointPick_ >= pointPicks.size())
        return std::nullopt;
    return pointPicks[nextPointPick_++];
}

// --- Document state -----------------------------------------------------------------------------

namespace {

struct SetData {
    std::string name;
    std::vector<std::uint32_t> members;  // entity indexes, in the order added
    std::vector<bool> present;           // by entity index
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

// Empties a shape and keeps its capacity, so that probes do not allocate.
void clearShape(geom::Shape& shape)
{
    shape.segments.clear();
    shape.arcs.clear();
    shape.points.clear();
    shape.quads.clear();
}

// Throws the CadError the message function makes. The paths every query takes (a set's
// members, an object by id) call this for their errors, so that building the message does not
// weigh on them.
template <class Message>
#if defined(__GNUC__)
__attribute__((noinline, cold))
#endif
[[noreturn]] void raise(const Message& message)
{
    throw CadError(message());
}

// Entities on layers that are off or frozen are not found by window, crossing or fence.
bool visible(const dxf::Drawing& drawing, std::size_t entity)
{
    const std::optional<std::size_t> layer = drawing.entityLayerIndex(entity);
    if (!layer)
        return true;
    const dxf::Layer& l = drawing.layer(*layer);
    return l.on() && !l.frozen();
}

// --- Filters --------------------------------------------------------------------------------

// A filter made ready for one drawing. The verdicts of the wildcard patterns are kept per layer,
// type name and block name, so that each is matched once however many entities carry it.
class CompiledFilter {
public:
    CompiledFilter(const cad::Filter& filter, const dxf::Drawing& drawing) : drawing_(drawing), source_(filter)
    {
        const std::vector<std::int16_t>& codes = filter.codes();
        const std::vector<std::string>& values = filter.values();
        for (std::size_t i = 0; i < codes.size(); ++i) {
            const std::string& value = values[i];
            switch (codes[i]) {
            case 0:
                types_.emplace_back(value);
                break;
            case 2:
                names_.emplace_back(value);
                break;
            case 8:
                layers_.emplace_back(value);
                break;
            case 62: {
                int colour = 0;
                const char* end = value.data() + value.size();
                auto [p, ec] = std::from_chars(value.data(), end, colour);
                if (ec != std::errc() || p != end)
                    throw CadError("selection filter: colour (group 62) \"" + value + "\" is not a number");
                colours_.push_back(colour);
                break;
            }
            default:
                throw CadError("selection filter: group code " + std::to_string(codes[i]) +
                               " is not supported (only 0, 2, 8 and 62)");
            }
        }
    }

    // True when the filter is known to be the one this was compiled from: it carries the same
    // serial number, or the serial of a filter of equal content met before.
    bool knows(const cad::Filter& filter) const noexcept
    {
        const std::uint64_t number = filter.serial();
        return number != 0 && (number == source_.serial() || number == alias_);
    }
    // True when this was compiled from a filter of the same codes and values; such a filter's
    // serial is remembered, so that the next question about it is answered by knows().
    bool compiledFrom(const cad::Filter& filter) noexcept
    {
        if (filter.codes() != source_.codes() || filter.values() != source_.values())
            return false;
        alias_ = filter.serial();
        return true;
    }

    // After this many spatial queries at one revision of the drawing (and at least one for
    // every 512 entities, so that making it costs little next to the queries it serves), a
    // filter gets a bucket grid of its own over the visible entities it takes. It answers the
    // small queries (a probe at a line end, a fence along one line) by looking at a bucket or
    // two, without a test of the filter per candidate; larger ones go to the document's R-tree.
    // An edit of the drawing drops it; it is made again when enough queries follow.
    static constexpr std::size_t queriesBeforeOwnGrid = 32;
    std::size_t spatialQueries = 0;
    bool hasOwnGrid = false;
    std::uint64_t ownGridRevision = 0; // of the drawing when it was made
    geom::GridIndex ownGrid;
    void dropOwnGrid()
    {
        hasOwnGrid = false;
        spatialQueries = 0;
        ownGrid = geom::GridIndex{};
    }
    // Names this compiled filter among those the document has made (never reused).
    std::uint64_t serial = 0;

    bool matches(std::size_t entity)
    {
        for (int colour : colours_)
            if (drawing_.entityColour(entity) != colour)
                return false;
        if (!types_.empty() && !typeMatches(entity))
            return false;
        if (!layers_.empty() && !layerMatches(entity))
            return false;
        if (!names_.empty()) {
            if (drawing_.entityKind(entity) != dxf::EntityKind::Insert)
                return false;
            signed char& verdict = verdictOf(nameVerdict_, drawing_.blockNameId(entity));
            if (verdict < 0)
                verdict = matchesAll(names_, drawing_.blockName(entity)) ? 1 : 0;
            if (verdict == 0)
                return false;
        }
        return true;
    }

private:
    static signed char& verdictOf(std::vector<signed char>& verdicts, std::size_t id)
    {
        if (id >= verdicts.size())
            verdicts.resize(id + 1, -1);
        return verdicts[id];
    }

    bool typeMatches(std::size_t entity)
    {
        signed char& verdict = verdictOf(typeVerdict_, drawing_.entityTypeId(entity));
        if (verdict < 0)
            verdict = matchesAll(types_, drawing_.entityType(entity)) ? 1 : 0;
        return verdict == 1;
    }

    bool layerMatches(std::size_t entity)
    {
        const std::optional<std::size_t> layer = drawing_.entityLayerIndex(entity);
        if (!layer)
            return matchesAll(layers_, drawing_.entityLayer(entity));
        signed char& verdict = verdictOf(layerVerdict_, *layer);
        if (verdict < 0)
            verdict = matchesAll(layers_, drawing_.entityLayer(entity)) ? 1 : 0;
        return verdict == 1;
    }

    static bool matchesAll(const std::vector<geom::WildcardPattern>& patterns, const std::string& text)
    {
        for (const auto& p : patterns)
            if (!p.matches(text))
                return false;
        return true;
    }

    const dxf::Drawing& drawing_;
    cad::Filter source_;
    std::uint64_t alias_ = 0; // serial of another filter of the same content
    std::vector<geom::WildcardPattern> types_, names_, layers_;
    std::vector<int> colours_;
    std::vector<signed char> layerVerdict_, typeVerdict_, nameVerdict_;
};

geom::Vec2 xy(const cad::Point& p)
{
    return {p.x, p.y};
}

cad::Point toPoint(const dxf::Vec3& v)
{
    return {v.x, v.y, v.z};
}

}  // namespace

// What recent queries leave for the next ones, kept by the application for all its documents (a
// scan works through them one after the other). Every entry names its document and the
// drawing's revision, so an entry of a drawing changed since does not count.
struct EmbeddedApplication::RecentQueries {
    // Drawn shapes of entities other than lines, as queries tested them: a net's junction
    // marks are tested again for each of its lines. One slot per entity index modulo the count.
    struct ShapeSlot {
        const void* document = nullptr;
        std::uint64_t revision = 0;
        std::uint32_t entity = 0;
        geom::Shape shape;
    };
    static constexpr std::size_t shapeSlots = 4096;
    // Large shapes (a title block, a whole panel) are not kept, so the slots stay small.
    static constexpr std::size_t largestKeptShape = 64;
    std::vector<ShapeSlot> shapes;

    // The answers of spatial queries by their exact question: the document, the filter, the
    // kind of test and its points (a window by its corners; fences and polygons of up to four
    // points). Tracing a net asks the same small queries again and again: each cycle fences
    // every line of the net twice and probes every junction mark twice. The answer is the
    // entities that passed the exact test, in drawing order.
    struct QueryKey {
        const void* document = nullptr; // null: no answer kept
        std::uint64_t revision = 0;
        std::uint64_t filter = 0;
        std::uint32_t test = 0;
        std::uint32_t count = 0;
        std::array<geom::Vec2, 4> points{};
        bool operator==(const QueryKey& other) const
        {
            return document == other.document && revision == other.revision && filter == other.filter &&
                   test == other.test && count == other.count &&
                   std::memcmp(points.data(), other.points.data(), count * sizeof(geom::Vec2)) == 0;
        }
    };
    struct QueryAnswer {
        QueryKey key;
        std::vector<std::uint32_t> hits;
    };
    static constexpr std::size_t answerSlots = 1024;
    // Answers with more entities than this are not kept (a window over a whole sheet).
    static constexpr std::size_t keptHits = 64;
    std::vector<QueryAnswer> answers;

    // The documents whose filters hold bucket grids, the latest first. A scan works through
    // its documents one after the other: the grids of documents it has left are dropped, so
    // that their memory serves the next document's grids instead of piling up.
    static constexpr std::size_t documentsWithGrids = 2;
    std::vector<DocumentState*> gridHolders;

    ShapeSlot& shapeSlot(std::uint32_t entity)
    {
        if (shapes.empty())
            shapes.resize(shapeSlots);
        return shapes[entity % shapeSlots];
    }
    QueryAnswer& answerSlot(const QueryKey& key)
    {
        if (answers.empty())
            answers.resize(answerSlots);
        std::uint64_t hash = key.filter * 0x9E3779B97F4A7C15ULL ^ (std::uint64_t{key.test} << 8 | key.count);
        hash ^= reinterpret_cast<std::uintptr_t>(key.document) >> 4;
        for (std::uint32_t i = 0; i < key.count; ++i)
            for (const double v : {key.points[i].x, key.points[i].y}) {
                std::uint64_t bits = 0;
                std::memcpy(&bits, &v, sizeof bits);
                hash = (hash ^ bits) * 0x100000001B3ULL;
                hash ^= hash >> 29;
            }
        return answers[hash % answerSlots];
    }
};

struct EmbeddedApplication::DocumentState {
    std::unique_ptr<dxf::Drawing> drawing;
    std::vector<std::shared_ptr<SetData>> sets;
    geom::SpatialIndex index;
    std::size_t indexedEntities = 0;
    bool indexBuilt = false;
    std::uint64_t indexRevision = 0; // of the drawing the R-tree was last brought up to
    std::unordered_map<std::string, std::uint32_t> byHandle;
    // Reused per query so that probes do not allocate.
    std::vector<std::uint32_t> candidates;
    std::vector<geom::Vec2> polygon;
    std::optional<geom::SelectionOutline> outline;
    geom::Shape shape;
    // Deleted sets, kept for the next sets of the document: the routines make and delete a
    // named set for every call, and a set's presence map spans the whole drawing. One is taken
    // again only when no handle refers to it any more (a handle of a deleted set must go on
    // reporting it deleted).
    std::vector<std::shared_ptr<SetData>> deletedSets;
    // The filters of recent selections, compiled once.
    std::vector<std::unique_ptr<CompiledFilter>> filters;
    std::uint64_t filtersMade = 0;
    // What recent queries left for the next ones (the application's, for all its documents).
    EmbeddedApplication::RecentQueries* recent = nullptr;

    // The drawn shape of an entity other than a line, kept in `recent` when it is small.
    const geom::Shape& shapeOf(std::uint32_t entity);
    int documentIndex = 0;
    // Lock flags set through the CAD interface, by layer index (-1: as in the drawing). They
    // reach the drawing only when it is saved, so a layer unlocked for a query and locked again
    // leaves the drawing unmodified.
    std::vector<signed char> lockFlags;

    bool layerLocked(std::size_t layer) const
    {
        if (layer < lockFlags.size() && lockFlags[layer] >= 0)
            return lockFlags[layer] != 0;
        return drawing->layer(layer).locked();
    }
    void setLayerLocked(std::size_t layer, bool locked)
    {
        if (lockFlags.size() < drawing->layerCount())
            lockFlags.resize(drawing->layerCount(), -1);
        lockFlags.at(layer) = locked == drawing->layer(layer).locked() ? -1 : (locked ? 1 : 0);
    }
    // Writes the lock flags that differ from the drawing's into it.
    void applyLockFlags()
    {
        for (std::size_t i = 0; i < lockFlags.size(); ++i)
            if (lockFlags[i] >= 0)
                drawing->setLayerLocked(i, lockFlags[i] != 0);
        lockFlags.clear();
    }

    std::size_t entityOf(ObjectId id) const
    {
        if (id < 1 || static_cast<std::uint64_t>(id) > drawing->entityCount())
            raise([&] { return drawing->fileName() + ": no object with id " + std::to_string(id); });
        return static_cast<std::size_t>(id - 1);
    }

    // The compiled form of a filter; the same codes and values give the same object.
    CompiledFilter& compiled(const cad::Filter& filter)
    {
        // Known by its serial number first; by its content only when that fails. The one found
        // is moved to the front: a routine makes all its queries with one filter.
        auto found = std::find_if(filters.begin(), filters.end(), [&](const auto& f) { return f->knows(filter); });
        if (found == filters.end())
            found = std::find_if(filters.begin(), filters.end(),
                                 [&](const auto& f) { return f->compiledFrom(filter); });
        if (found != filters.end()) {
            if (found != filters.begin())
                std::rotate(filters.begin(), found, found + 1);
            return *filters.front();
        }
        // Commands use a handful of filters; a program that keeps making new ones starts over.
        constexpr std::size_t kept = 16;
        if (filters.size() >= kept)
            filters.clear();
        filters.push_back(std::make_unique<CompiledFilter>(filter, *drawing));
        filters.back()->serial = ++filtersMade;
        return *filters.back();
    }

    // A new set of the document: a deleted one taken again when there is one free.
    std::shared_ptr<SetData> newSet(const std::string& name)
    {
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
    void keepDeleted(const std::shared_ptr<SetData>& set)
    {
        set->clear();
        set->erased = true;
        constexpr std::size_t kept = 8;
        if (deletedSets.size() < kept)
            deletedSets.push_back(set);
    }

    // The candidates of a query from the filter's own grid (made here when it is due): true
    // when it answers, with the visible entities the filter takes whose boxes meet the box
    // appended in increasing order.
    bool ownGridAnswers(CompiledFilter& filter, const geom::Box& box, std::vector<std::uint32_t>& out)
    {
        const std::uint64_t revision = drawing->revision();
        if (filter.hasOwnGrid && filter.ownGridRevision != revision)
            filter.dropOwnGrid();
        if (!filter.hasOwnGrid) {
            const std::size_t n = drawing->entityCount();
            if (++filter.spatialQueries < std::max(CompiledFilter::queriesBeforeOwnGrid, n / 512))
                return false;
            // Room for every entity: only the pages the taken ones fill are ever touched.
            LargeVector<geom::Box> boxes;
            LargeVector<std::uint32_t> taken;
            boxes.reserve(n);
            taken.reserve(n);
            for (std::size_t i = 0; i < n; ++i)
                if (filter.matches(i) && visible(*drawing, i)) {
                    boxes.push_back(drawing->entityBounds(i));
                    taken.push_back(static_cast<std::uint32_t>(i));
                }
            filter.ownGrid.build(std::move(boxes), std::move(taken));
            filter.hasOwnGrid = true;
            filter.ownGridRevision = revision;
            holdGrids();
        }
        return filter.ownGrid.query(box, out);
    }

    // Puts this document first among those holding grids; the grids of the one that drops out
    // of the list are freed (its filters make them again when enough queries follow).
    void holdGrids()
    {
        std::vector<DocumentState*>& holders = recent->gridHolders;
        const auto found = std::find(holders.begin(), holders.end(), this);
        if (found != holders.end()) {
            std::rotate(holders.begin(), found, found + 1);
            return;
        }
        holders.insert(holders.begin(), this);
        if (holders.size() > RecentQueries::documentsWithGrids) {
            DocumentState* left = holders.back();
            holders.pop_back();
            for (auto& f : left->filters)
                f->dropOwnGrid();
        }
    }

    // Brings the document's R-tree up to the drawing: built at the first query, then following
    // the entities added and those whose bounds edits changed.
    void ensureIndex()
    {
        const std::size_t n = drawing->entityCount();
        const std::uint64_t revision = drawing->revision();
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
};

const geom::Shape& EmbeddedApplication::DocumentState::shapeOf(std::uint32_t entity)
{
    RecentQueries::ShapeSlot& slot = recent->shapeSlot(entity);
    const std::uint64_t revision = drawing->revision();
    if (slot.document == this && slot.revision == revision && slot.entity == entity)
        return slot.shape;
    clearShape(shape);
    drawing->appendShape(entity, shape);
    if (shape.segments.size() + shape.arcs.size() + shape.points.size() + shape.quads.size() >
        RecentQueries::largestKeptShape)
        return shape;
    slot.document = this;
    slot.revision = revision;
    slot.entity = entity;
    slot.shape.segments.assign(shape.segments.begin(), shape.segments.end());
    slot.shape.arcs.assign(shape.arcs.begin(), shape.arcs.end());
    slot.shape.points.assign(shape.points.begin(), shape.points.end());
    slot.shape.quads.assign(shape.quads.begin(), shape.quads.end());
    return slot.shape;
}

namespace {

using DocumentState = EmbeddedApplication::DocumentState;

// --- Spatial selection ------------------------------------------------------------------------

enum class SpatialTest { Window, Crossing, Fence };

// Window: the box; fence and crossing polygon: doc.polygon.
void runSpatial(DocumentState& doc, SetData& set, SpatialTest test, const geom::Box& window, const cad::Filter& filter,
                bool useIndex)
{
    const dxf::Drawing& drawing = *doc.drawing;
    CompiledFilter& compiled = doc.compiled(filter);

    // With the index, a question asked before gets the answer it got then.
    using RecentQueries = EmbeddedApplication::RecentQueries;
    RecentQueries::QueryAnswer* answer = nullptr;
    RecentQueries::QueryKey key;
    const std::size_t points = test == SpatialTest::Window ? 2 : doc.polygon.size();
    if (useIndex && points <= key.points.size()) {
        key.document = &doc;
        key.revision = drawing.revision();
        key.filter = compiled.serial;
        key.test = static_cast<std::uint32_t>(test);
        key.count = static_cast<std::uint32_t>(points);
        if (test == SpatialTest::Window)
            key.points = {window.min, window.max, geom::Vec2{}, geom::Vec2{}};
        else
            std::copy(doc.polygon.begin(), doc.polygon.end(), key.points.begin());
        answer = &doc.recent->answerSlot(key);
        if (answer->key == key) {
            for (std::uint32_t entity : answer->hits)
                set.add(entity);
            return;
        }
        answer->key.document = nullptr;
        answer->hits.clear();
    }

    geom::SelectionOutline* outline = nullptr;
    geom::Box queryBox;
    if (test == SpatialTest::Window) {
        queryBox = geom::queryBox({window.min, window.max});
    } else {
        const auto kind = test == SpatialTest::Crossing ? geom::SelectionOutline::Kind::CrossingPolygon
                                                        : geom::SelectionOutline::Kind::Fence;
        if (doc.outline)
            doc.outline->assign(kind, doc.polygon);
        else
            doc.outline.emplace(kind, doc.polygon);
        outline = &*doc.outline;
        queryBox = outline->box();
    }
    if (queryBox.empty())
        return;

    std::vector<std::uint32_t>& candidates = doc.candidates;
    candidates.clear();
    bool filtered = false; // the candidates are known to pass the filter and to be visible
    if (useIndex) {
        doc.ensureIndex();
        filtered = doc.ownGridAnswers(compiled, queryBox, candidates);
        if (!filtered) {
            doc.index.query(queryBox, candidates);
            std::sort(candidates.begin(), candidates.end());
        }
    } else {
        for (std::size_t i = 0; i < drawing.entityCount(); ++i)
            if (drawing.entityBounds(i).intersects(queryBox))
                candidates.push_back(static_cast<std::uint32_t>(i));
    }

    for (std::uint32_t entity : candidates) {
        if (!filtered && (!compiled.matches(entity) || !visible(drawing, entity)))
            continue;
        const geom::Shape* shape = nullptr;
        if (drawing.entityKind(entity) == dxf::EntityKind::Line) {
            clearShape(doc.shape);
            const dxf::LineData line = drawing.line(entity);
            doc.shape.segments.push_back({{line.start.x, line.start.y}, {line.end.x, line.end.y}});
            shape = &doc.shape;
        } else {
            shape = &doc.shapeOf(entity);
        }
        const bool hit = outline ? outline->selects(*shape) : geom::insideWindow(*shape, window);
        if (hit) {
            set.add(entity);
            if (answer && answer->hits.size() == RecentQueries::keptHits) {
                answer->hits.clear();
                answer = nullptr;
            } else if (answer) {
                answer->hits.push_back(entity);
            }
        }
    }
    if (answer)
        answer->key = key;
}

// --- Entity handles -----------------------------------------------------------------------------

// Handles are made and dropped for every member read and object fetched, millions in a scan of
// a large project: their memory comes from a free list of small blocks instead of the heap.
class HandleMemory {
public:
    static constexpr std::size_t blockSize = 64;

    static void* take(std::size_t size)
    {
        State& state = state_;
        if (size > blockSize || state.free == nullptr)
            return ::operator new(size > blockSize ? size : blockSize);
        Node* node = state.free;
        state.free = node->next;
        --state.count;
        return node;
    }
    static void give(void* block, std::size_t size) noexcept
    {
        State& state = state_;
        if (size > blockSize || state.closed || state.count >= kept) {
            ::operator delete(block);
            return;
        }
        auto* node = static_cast<Node*>(block);
        node->next = state.free;
        state.free = node;
        ++state.count;
    }

private:
    struct Node {
        Node* next;
    };
    static constexpr std::size_t kept = 4096;
    struct State {
        Node* free = nullptr;
        std::size_t count = 0;
        bool closed = false;
    };
    // Gives the blocks back when the thread ends; handles dropped after that go to the heap.
    struct Closer {
        ~Closer()
        {
            State& state = state_;
            state.closed = true;
            while (state.free != nullptr) {
                Node* next = state.free->next;
                ::operator delete(state.free);
                state.free = next;
            }
            state.count = 0;
        }
    };
    static thread_local State state_;
    static thread_local Closer closer_;

public:
    // Registers the thread's closer on its first use.
    static void touch() noexcept { static_cast<void>(&closer_); }
};

thread_local HandleMemory::State HandleMemory::state_;
thread_local HandleMemory::Closer HandleMemory::closer_;

// Handle classes take their memory from HandleMemory.
struct PooledHandle {
    static void* operator new(std::size_t size)
    {
        HandleMemory::touch();
        return HandleMemory::take(size);
    }
    static void operator delete(void* block, std::size_t size) noexcept { HandleMemory::give(block, size); }
};

class EngineRef {
public:
    EngineRef(DocumentState& doc, std::size_t entity) : doc_(&doc), entity_(entity) {}

protected:
    dxf::Drawing& drawing() const { return *doc_->drawing; }
    DocumentState* doc_;
    std::size_t entity_;
};

cad::Extents extentsOf(const dxf::Drawing& drawing, std::size_t entity)
{
    const geom::Box& b = drawing.entityBounds(entity);
    if (b.empty())
        throw CadError(drawing.fileName() + ": object " + std::to_string(objectIdOf(entity)) + " has no extents");
    return {{b.min.x, b.min.y, 0.0}, {b.max.x, b.max.y, 0.0}};
}

template <class Base> class EntityBase : public Base, public PooledHandle, protected EngineRef {
public:
    using EngineRef::EngineRef;
    ObjectId objectId() const override { return objectIdOf(entity_); }
    std::string layer() const override { return drawing().entityLayer(entity_); }
    cad::Extents extents() const override { return extentsOf(drawing(), entity_); }
};

class PlainEntity : public EntityBase<cad::Entity> {
public:
    using EntityBase::EntityBase;
};

class LineEntity : public EntityBase<cad::Line> {
public:
    using EntityBase::EntityBase;
    cad::Point startPoint() const override { return toPoint(drawing().line(entity_).start); }
    cad::Point endPoint() const override { return toPoint(drawing().line(entity_).end); }
};

class AttributeHandle : public cad::AttributeRef, public PooledHandle, protected EngineRef {
public:
    AttributeHandle(DocumentState& doc, std::size_t entity, std::size_t index) : EngineRef(doc, entity), index_(index)
    {
    }
    std::string tag() const override { return drawing().attributeTag(entity_, index_); }
    std::string text() const override { return drawing().attributeValue(entity_, index_); }
    void setText(const std::string& value) override { drawing().setAttributeValue(entity_, index_, value); }

private:
    std::size_t index_;
};

// A constant attribute definition of a block, taken as an entity (block coordinates).
class ConstantAttributeEntity : public cad::Entity {
public:
    explicit ConstantAttributeEntity(dxf::ConstantAttribute a) : a_(std::move(a)) {}
    ObjectId objectId() const override { return 0; }
    std::string layer() const override { return a_.layer; }
    cad::Extents extents() const override
    {
        if (a_.extents.empty())
            throw CadError("attribute definition " + a_.tag + " has no extents");
        return {{a_.extents.min.x, a_.extents.min.y, 0.0}, {a_.extents.max.x, a_.extents.max.y, 0.0}};
    }

private:
    dxf::ConstantAttribute a_;
};

class BlockRefEntity : public EntityBase<cad::BlockRef> {
public:
    using EntityBase::EntityBase;
    std::string name() const override { return drawing().blockName(entity_); }
    cad::Point insertionPoint() const override { return toPoint(drawing().insertionPoint(entity_)); }
    bool hasAttributes() const override { return drawing().attributeCount(entity_) > 0; }
    std::vector<std::unique_ptr<cad::AttributeRef>> attributes() const override
    {
        std::vector<std::unique_ptr<cad::AttributeRef>> out;
        const std::size_t n = drawing().attributeCount(entity_);
        out.reserve(n);
        for (std::size_t i = 0; i < n; ++i)
            out.push_back(std::make_unique<AttributeHandle>(*doc_, entity_, i));
        return out;
    }
    std::vector<std::unique_ptr<cad::Entity>> constantAttributes() const override
    {
        std::vector<std::unique_ptr<cad::Entity>> out;
        const std::optional<std::size_t> block = drawing().insert(entity_).block;
        if (!block)
            return out;
        for (dxf::ConstantAttribute& a : drawing().constantAttributes(*block))
            out.push_back(std::make_unique<ConstantAttributeEntity>(std::move(a)));
        return out;
    }
    cad::BlockPlacement placement() const override
    {
        const dxf::InsertData insert = drawing().insert(entity_);
        cad::BlockPlacement p;
        p.scale = toPoint(insert.scale);
        p.rotation = insert.rotation;
        if (insert.block)
            p.basePoint = toPoint(drawing().block(*insert.block).basePoint);
        return p;
    }
};

class PolylineEntity : public EntityBase<cad::Polyline> {
public:
    using EntityBase::EntityBase;
    void setClosed(bool closed) override { drawing().setPolylineClosed(entity_, closed); }
    void arrayRectangular(int rows, int columns, int levels, double rowSpacing, double columnSpacing,
                          double) override
    {
        if (rows < 1 || columns < 1 || levels < 1)
            throw CadError("rectangular array needs at least one row, column and level");
        const std::int64_t cells = std::int64_t{rows} * columns;
        if (cells > 100000)
            throw CadError("rectangular array of " + std::to_string(cells) + " copies is too large");
        // Levels stack along Z, which a plan drawing does not show; the copies of level 0 are made.
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c)
                if (r != 0 || c != 0)
                    drawing().copyEntity(entity_, c * columnSpacing, r * rowSpacing);
    }
};

class TextEntity : public EntityBase<cad::Text> {
public:
    using EntityBase::EntityBase;
    void setHorizontalAlignment(cad::HorizontalAlignment alignment) override
    {
        drawing().setTextHorizontalAlignment(entity_, static_cast<int>(alignment));
    }
    void setAlignmentPoint(const cad::Point& p) override
    {
        drawing().setTextAlignmentPoint(entity_, {p.x, p.y, p.z});
    }
    void setJustification(cad::TextJustification justification) override
    {
        // Justification numbers to DXF group 72 (horizontal) and 73 (vertical).
        static constexpr std::array<std::pair<int, int>, 15> table{{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0},
                                                                    {0, 3}, {1, 3}, {2, 3}, {0, 2}, {1, 2}, {2, 2},
                                                                    {0, 1}, {1, 1}, {2, 1}}};
        const auto j = static_cast<std::size_t>(justification);
        if (j >= table.size())
            throw CadError("text justification " + std::to_string(j) + " is not known");
        drawing().setTextHorizontalAlignment(entity_, table[j].first);
        drawing().setTextVerticalAlignment(entity_, table[j].second);
    }
    void setRotation(double radians) override { drawing().setTextRotation(entity_, radians); }
    void setWidthFactor(double factor) override { drawing().setTextWidthFactor(entity_, factor); }
};

std::unique_ptr<cad::Entity> makeEntity(DocumentState& doc, std::size_t entity)
{
    switch (doc.drawing->entityKind(entity)) {
    case dxf::EntityKind::Line:
        return std::make_unique<LineEntity>(doc, entity);
    case dxf::EntityKind::Insert:
        return std::make_unique<BlockRefEntity>(doc, entity);
    case dxf::EntityKind::LwPolyline:
    case dxf::EntityKind::Polyline:
        return std::make_unique<PolylineEntity>(doc, entity);
    case dxf::EntityKind::Text:
        return std::make_unique<TextEntity>(doc, entity);
    default:
        return std::make_unique<PlainEntity>(doc, entity);
    }
}

// --- Selection sets -------------------------------------------------------------------------

class EmbeddedSelectionSet : public cad::SelectionSet, public PooledHandle {
public:
    EmbeddedSelectionSet(EmbeddedApplication& app, DocumentState& doc, std::shared_ptr<SetData> set, bool useIndex,
                         InteractivePort* port)
        : app_(app), doc_(doc), set_(std::move(set)), useIndex_(useIndex), port_(port)
    {
    }

    std::string name() const override { return live().name; }
    int count() const override { return static_cast<int>(live().members.size()); }
    std::unique_ptr<cad::Entity> item(int index) const override
    {
        const SetData& s = live();
        if (index < 0 || static_cast<std::size_t>(index) >= s.members.size())
            raise([&] {
                return "selection set " + s.name + ": no member " + std::to_string(index) + " (it has " +
                       std::to_string(s.members.size()) + ")";
            });
        return makeEntity(doc_, s.members[static_cast<std::size_t>(index)]);
    }
    void clear() override { live().clear(); }
    void erase() override
    {
        live();
        doc_.keepDeleted(set_);
        auto& sets = doc_.sets;
        sets.erase(std::remove(sets.begin(), sets.end(), set_), sets.end());
    }
    void select(cad::SelectMode mode, const std::optional<cad::Point>& c1, const std::optional<cad::Point>& c2,
                const cad::Filter& filter) override
    {
        SetData& s = live();
        if (mode == cad::SelectMode::All) {
            CompiledFilter& compiled = doc_.compiled(filter);
            for (std::size_t i = 0; i < doc_.drawing->entityCount(); ++i)
                if (compiled.matches(i))
                    s.add(static_cast<std::uint32_t>(i));
            return;
        }
        if (mode != cad::SelectMode::Window)
            throw CadError("selection mode " + std::to_string(static_cast<int>(mode)) +
                           " needs a point list (fence or crossing polygon)");
        if (!c1 || !c2)
            throw CadError("window selection needs two corner points");
        geom::Box window;
        window.extend(xy(*c1));
        window.extend(xy(*c2));
        runSpatial(doc_, s, SpatialTest::Window, window, filter, useIndex_);
    }
    void selectByPolygon(cad::SelectMode mode, const cad::PointList& points, const cad::Filter& filter) override
    {
        SetData& s = live();
        std::vector<geom::Vec2>& polygon = doc_.polygon;
        polygon.clear();
        for (const cad::Point& p : points)
            polygon.push_back(xy(p));
        if (mode == cad::SelectMode::Fence) {
            if (polygon.size() < 2)
                throw CadError("a fence needs at least two points");
            runSpatial(doc_, s, SpatialTest::Fence, {}, filter, useIndex_);
        } else if (mode == cad::SelectMode::CrossingPolygon) {
            if (polygon.size() < 3)
                throw CadError("a crossing polygon needs at least three points");
            runSpatial(doc_, s, SpatialTest::Crossing, {}, filter, useIndex_);
        } else {
            throw CadError("selection mode " + std::to_string(static_cast<int>(mode)) + " is not a polygon mode");
        }
    }
    void selectOnScreen(const cad::Filter& filter) override
    {
        SetData& s = live();
        if (!port_)
            return;
        CompiledFilter& compiled = doc_.compiled(filter);
        for (ObjectId id : port_->pickEntities(doc_.documentIndex, filter)) {
            const std::size_t entity = doc_.entityOf(id);
            if (compiled.matches(entity))
                s.add(static_cast<std::uint32_t>(entity));
        }
    }

private:
    SetData& live() const
    {
        if (set_->erased)
            raise([this] { return "selection set " + set_->name + " has been deleted"; });
        return *set_;
    }
    EmbeddedApplication& app_;
    DocumentState& doc_;
    std::shared_ptr<SetData> set_;
    bool useIndex_;
    InteractivePort* port_;
};

class EmbeddedSelectionSets : public cad::SelectionSets, public PooledHandle {
public:
    EmbeddedSelectionSets(EmbeddedApplication& app, DocumentState& doc, bool useIndex, InteractivePort* port)
        : app_(app), doc_(doc), useIndex_(useIndex), port_(port)
    {
    }
    int count() const override { return static_cast<int>(doc_.sets.size()); }
    std::unique_ptr<cad::SelectionSet> item(int index) const override
    {
        if (index < 0 || static_cast<std::size_t>(index) >= doc_.sets.size())
            throw CadError("no selection set " + std::to_string(index));
        return std::make_unique<EmbeddedSelectionSet>(app_, doc_, doc_.sets[static_cast<std::size_t>(index)],
                                                      useIndex_, port_);
    }
    std::unique_ptr<cad::SelectionSet> add(const std::string& name) override
    {
        for (const auto& s : doc_.sets)
            if (s->name == name)
                throw CadError("a selection set named " + name + " already exists");
        std::shared_ptr<SetData> set = doc_.newSet(name);
        doc_.sets.push_back(set);
        return std::make_unique<EmbeddedSelectionSet>(app_, doc_, std::move(set), useIndex_, port_);
    }

private:
    EmbeddedApplication& app_;
    DocumentState& doc_;
    bool useIndex_;
    InteractivePort* port_;
};

// --- Layers, model space, utility -------------------------------------------------------------

class EmbeddedLayer : public cad::Layer {
public:
    EmbeddedLayer(DocumentState& doc, std::size_t i) : doc_(doc), i_(i) {}
    std::string name() const override { return doc_.drawing->layer(i_).name; }
    bool locked() const override { return doc_.layerLocked(i_); }
    void setLocked(bool locked) override { doc_.setLayerLocked(i_, locked); }

private:
    DocumentState& doc_;
    std::size_t i_;
};

class EmbeddedLayers : public cad::Layers {
public:
    explicit EmbeddedLayers(DocumentState& doc) : doc_(doc) {}
    int count() const override { return static_cast<int>(doc_.drawing->layerCount()); }
    std::unique_ptr<cad::Layer> item(int index) const override
    {
        if (index < 0 || static_cast<std::size_t>(index) >= doc_.drawing->layerCount())
            throw CadError(doc_.drawing->fileName() + ": no layer " + std::to_string(index));
        return std::make_unique<EmbeddedLayer>(doc_, static_cast<std::size_t>(index));
    }

private:
    DocumentState& doc_;
};

class EmbeddedModelSpace : public cad::ModelSpace {
public:
    explicit EmbeddedModelSpace(DocumentState& doc) : doc_(doc) {}
    std::unique_ptr<cad::Polyline> addPolyline(const cad::PointList& vertices) override
    {
        if (vertices.size() < 2)
            throw CadError("a polyline needs at least two vertices");
        std::vector<geom::Vec2> points;
        for (const cad::Point& p : vertices)
            points.push_back(xy(p));
        const std::size_t e = doc_.drawing->addLwPolyline(points, false);
        return std::make_unique<PolylineEntity>(doc_, e);
    }
    std::unique_ptr<cad::Text> addText(const std::string& text, const cad::Point& insertion, double height) override
    {
        const std::size_t e = doc_.drawing->addText(text, {insertion.x, insertion.y, insertion.z}, height);
        return std::make_unique<TextEntity>(doc_, e);
    }

private:
    DocumentState& doc_;
};

class EmbeddedUtility : public cad::Utility {
public:
    EmbeddedUtility(InteractivePort* port, int documentIndex) : port_(port), documentIndex_(documentIndex) {}
    cad::Point getPoint(const std::string& prompt) override
    {
        std::optional<cad::Point> p = port_ ? port_->pickPoint(documentIndex_, prompt) : std::nullopt;
        if (!p)
            throw CadError("point pick cancelled");
        return *p;
    }

private:
    InteractivePort* port_;
    int documentIndex_;
};

}  // namespace

// --- Documents --------------------------------------------------------------------------------

class EmbeddedDocument : public cad::Document {
public:
    EmbeddedDocument(EmbeddedApplication& app, DocumentState& doc) : app_(app), doc_(doc) {}

    std::string name() const override { return doc_.drawing->fileName(); }
    cad::Variable getVariable(const std::string& name) const override
    {
        const dxf::Drawing& d = *doc_.drawing;
        std::string upper = name;
        for (char& c : upper)
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
        if (!upper.empty() && upper.front() == '$')
            upper.erase(0, 1);
        if (upper == "LIMMIN")
            return toPoint(d.limMin());
        if (upper == "LIMMAX")
            return toPoint(d.limMax());
        if (upper == "DIMSCALE")
            return d.dimScale();
        if (upper == "SCREENSIZE") {
            auto [w, h] = d.screenSize();
            return cad::Point{w, h, 0.0};
        }
        std::optional<dxf::HeaderValue> v = d.headerValue(upper);
        if (!v)
            throw CadError(d.fileName() + ": drawing variable " + name + " is not known");
        return std::visit(
            [](const auto& value) -> cad::Variable {
                using T = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<T, dxf::Vec3>)
                    return toPoint(value);
                else
                    return value;
            },
            *v);
    }
    void regen(int) override {}
    void activate() override
    {
        app_.active_ = doc_.documentIndex;
        if (app_.port_)
            app_.port_->documentActivated(doc_.documentIndex);
    }
    std::unique_ptr<cad::Entity> objectById(ObjectId id) const override
    {
        return makeEntity(doc_, doc_.entityOf(id));
    }
    std::unique_ptr<cad::SelectionSets> selectionSets() override
    {
        return std::make_unique<EmbeddedSelectionSets>(app_, doc_, app_.useIndex_, app_.port_);
    }
    std::unique_ptr<cad::Layers> layers() override { return std::make_unique<EmbeddedLayers>(doc_); }
    std::unique_ptr<cad::ModelSpace> modelSpace() override { return std::make_unique<EmbeddedModelSpace>(doc_); }
    std::unique_ptr<cad::Utility> utility() override
    {
        return std::make_unique<EmbeddedUtility>(app_.port_, doc_.documentIndex);
    }
    bool sameDocument(const cad::Document& other) const override
    {
        const auto* o = dynamic_cast<const EmbeddedDocument*>(&other);
        return o && &o->doc_ == &doc_;
    }

private:
    EmbeddedApplication& app_;
    DocumentState& doc_;
};

namespace {

class EmbeddedDocuments : public cad::Documents {
public:
    EmbeddedDocuments(EmbeddedApplication& app, std::vector<std::unique_ptr<DocumentState>>& docs)
        : app_(app), docs_(docs)
    {
    }
    int count() const override { return static_cast<int>(docs_.size()); }
    std::unique_ptr<cad::Document> item(int index) const override
    {
        if (index < 0 || static_cast<std::size_t>(index) >= docs_.size())
            throw CadError("no document " + std::to_string(index) + " (" + std::to_string(docs_.size()) + " open)");
        return std::make_unique<EmbeddedDocument>(app_, *docs_[static_cast<std::size_t>(index)]);
    }

private:
    EmbeddedApplication& app_;
    std::vector<std::unique_ptr<DocumentState>>& docs_;
};

}  // namespace

// --- Application ------------------------------------------------------------------------------

EmbeddedApplication::EmbeddedApplication(InteractivePort* port)
    : recent_(std::make_unique<RecentQueries>()), port_(port)
{
}
EmbeddedApplication::~EmbeddedApplication() = default;

int EmbeddedApplication::open(const std::filesystem::path& path)
{
    return adopt(dxf::Drawing::readFile(path));
}

int EmbeddedApplication::adopt(std::unique_ptr<dxf::Drawing> drawing)
{
    auto state = std::make_unique<DocumentState>();
    state->drawing = std::move(drawing);
    state->documentIndex = static_cast<int>(documents_.size());
    state->recent = recent_.get();
    documents_.push_back(std::move(state));
    active_ = static_cast<int>(documents_.size()) - 1;
    return active_;
}

int EmbeddedApplication::documentCount() const noexcept
{
    return static_cast<int>(documents_.size());
}

dxf::Drawing& EmbeddedApplication::drawing(int documentIndex)
{
    return *documents_.at(static_cast<std::size_t>(documentIndex))->drawing;
}

const dxf::Drawing& EmbeddedApplication::drawing(int documentIndex) const
{
    return *documents_.at(static_cast<std::size_t>(documentIndex))->drawing;
}

bool EmbeddedApplication::saveIfModified(int documentIndex)
{
    documents_.at(static_cast<std::size_t>(documentIndex))->applyLockFlags();
    dxf::Drawing& d = drawing(documentIndex);
    if (!d.modified())
        return false;
    d.save(d.path());
    return true;
}

std::optional<ObjectId> EmbeddedApplication::findByHandle(int documentIndex, const std::string& handle) const
{
    DocumentState& doc = *documents_.at(static_cast<std::size_t>(documentIndex));
    std::string key = handle;
    for (char& c : key)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    key.erase(0, std::min(key.find_first_not_of('0'), key.size() - (key.empty() ? 0 : 1)));
    if (doc.byHandle.size() != doc.drawing->entityCount()) {
        doc.byHandle.clear();
        for (std::size_t i = 0; i < doc.drawing->entityCount(); ++i) {
            std::string h = doc.drawing->entityHandle(i);
            h.erase(0, std::min(h.find_first_not_of('0'), h.size() - (h.empty() ? 0 : 1)));
            doc.byHandle.emplace(std::move(h), static_cast<std::uint32_t>(i));
        }
    }
    auto it = doc.byHandle.find(key);
    if (it == doc.byHandle.end())
        return std::nullopt;
    return objectIdOf(it->second);
}

void EmbeddedApplication::setUseSpatialIndex(bool use)
{
    useIndex_ = use;
}

std::unique_ptr<cad::Document> EmbeddedApplication::activeDocument()
{
    if (active_ < 0 || active_ >= documentCount())
        throw CadError("no document is open");
    return std::make_unique<EmbeddedDocument>(*this, *documents_[static_cast<std::size_t>(active_)]);
}

std::unique_ptr<cad::Documents> EmbeddedApplication::documents()
{
    return std::make_unique<EmbeddedDocuments>(*this, documents_);
}

void EmbeddedApplication::zoomCenter(double x, double y, double magnification)
{
    if (port_)
        port_->zoomed(active_, x, y, magnification);
}

}  // namespace torvane::engine
