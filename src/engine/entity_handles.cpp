/*
 * Hands out the CAD interface's entity objects for one open document. makeEntity reads the
 * drawing's entity kind and builds a line, block reference, polyline, text, MTEXT or plain handle.
 * Each handle holds only the DocumentRef and the entity index, and reaches the drawing through
 * EngineRef::drawing() on every call, so a handle kept after its document was closed throws
 * CadError at its next use. Attribute handles also hold the attribute's position within its
 * insert. Constant attribute definitions differ: they hold a copy of the definition made when the
 * list is built, and no document. The document-bound handles take their memory from PooledHandle's
 * per-thread free list.
 */
#include "engine/entity_handles.h"

#include <array>

#include "engine/engine.h"
#include "engine/handle_memory.h"

namespace torvane::engine {

using cad::ObjectId;

namespace {

// An entity of a document, by its index. Every use checks that the document is still open.
class EngineRef {
public:
    EngineRef(const DocumentRef& doc, std::size_t entity) : doc_(doc), entity_(entity) {}

protected:
    // The drawing is fetched through live() on each call and never stored in the handle; that
    // per-call fetch is what lets a later close be noticed.
    dxf::Drawing& drawing() const { return *doc_.live().drawing; }
    DocumentRef doc_;
    std::size_t entity_;
};

// The entity's stored 2D bounds become an extents pair with Z set to 0 at both corners. An entity
// with an empty box has nothing drawn and gets a CadError that names the file and the object id;
// for example, index 4 is reported as object 5.
cad::Extents extentsOf(const dxf::Drawing& drawing, std::size_t entity)
{
    const geom::Box& b = drawing.entityBounds(entity);
    if (b.empty())
        throw CadError(
            UserText(USER_TEXT("torvane", "%1: object %2 has no extents"), drawing.fileName(), objectIdOf(entity)));
    return {{b.min.x, b.min.y, 0.0}, {b.max.x, b.max.y, 0.0}};
}

template <class Base> class EntityBase : public Base, public PooledHandle, protected EngineRef {
public:
    using EngineRef::EngineRef;
    ObjectId objectId() const override
    {
        // The result of live() is dropped; the call is made only so that a closed document throws.
        // Without it, objectId would still answer after the close.
        doc_.live();
        return objectIdOf(entity_);
    }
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

// index_ counts from 0 up to the insert's attributeCount. setText writes straight into the
// drawing, so it edits the document.
class AttributeHandle : public cad::AttributeRef, public PooledHandle, protected EngineRef {
public:
    AttributeHandle(const DocumentRef& doc, std::size_t entity, std::size_t index)
        : EngineRef(doc, entity), index_(index)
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
    // Ids of drawing entities are index plus one, so 0 never names one; this entity belongs to a
    // block definition, not to model space.
    ObjectId objectId() const override { return 0; }
    std::string layer() const override { return a_.layer; }
    // The extents are in block coordinates, not placed by any insert; an empty box throws with the
    // attribute's tag.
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
        // The count is read once, so the list holds one handle per attribute present at the time
        // of the call.
        const std::size_t n = drawing().attributeCount(entity_);
        out.reserve(n);
        for (std::size_t i = 0; i < n; ++i)
            out.push_back(std::make_unique<AttributeHandle>(doc_, entity_, i));
        return out;
    }
    std::vector<std::unique_ptr<cad::Entity>> constantAttributes() const override
    {
        std::vector<std::unique_ptr<cad::Entity>> out;
        const std::optional<std::size_t> block = drawing().insert(entity_).block;
        // An insert whose block did not resolve has no definitions to offer and gets an empty
        // list.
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
        // Without a resolved block, basePoint keeps BlockPlacement's default, while scale and
        // rotation still come from the insert.
        if (insert.block)
            p.basePoint = toPoint(drawing().block(*insert.block).basePoint);
        return p;
    }
};

class PolylineEntity : public EntityBase<cad::Polyline> {
public:
    using EntityBase::EntityBase;
    void setClosed(bool closed) override { drawing().setPolylineClosed(entity_, closed); }
    void arrayRectangular(int rows, int columns, int levels, double rowSpacing, double columnSpacing, double) override
    {
        if (rows < 1 || columns < 1 || levels < 1)
            throw CadError("rectangular array needs at least one row, column and level");
        // The product is taken in 64 bits so that large row and column counts cannot overflow int
        // before the limit check. For example, 1000 × 1000 gives 1,000,000, which is refused.
        const std::int64_t cells = std::int64_t{rows} * columns;
        if (cells > 100000)
            throw CadError(UserText(USER_TEXT("torvane", "rectangular array of %1 copies is too large"), cells));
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
    std::string textString() const override { return drawing().text(entity_).text; }
    void setHorizontalAlignment(cad::HorizontalAlignment alignment) override
    {
        // The enum's number is passed as the group 72 value unchanged, the same setter that
        // setJustification feeds from the first column of its table.
        drawing().setTextHorizontalAlignment(entity_, static_cast<int>(alignment));
    }
    void setAlignmentPoint(const cad::Point& p) override { drawing().setTextAlignmentPoint(entity_, {p.x, p.y, p.z}); }
    void setJustification(cad::TextJustification justification) override
    {
        // Justification numbers to DXF group 72 (horizontal) and 73 (vertical).
        static constexpr std::array<std::pair<int, int>, 15> table{{{0, 0},
                                                                    {1, 0},
                                                                    {2, 0},
                                                                    {3, 0},
                                                                    {4, 0},
                                                                    {5, 0},
                                                                    {0, 3},
                                                                    {1, 3},
                                                                    {2, 3},
                                                                    {0, 2},
                                                                    {1, 2},
                                                                    {2, 2},
                                                                    {0, 1},
                                                                    {1, 1},
                                                                    {2, 1}}};
        // The justification's number indexes the table; for example, 6 gives (0, 3): horizontal 0,
        // vertical 3. Values from 15 up throw, and a negative value becomes a very large size_t
        // and throws as well.
        const auto j = static_cast<std::size_t>(justification);
        if (j >= table.size())
            throw CadError("text justification " + std::to_string(j) + " is not known");
        drawing().setTextHorizontalAlignment(entity_, table[j].first);
        drawing().setTextVerticalAlignment(entity_, table[j].second);
    }
    void setRotation(double radians) override { drawing().setTextRotation(entity_, radians); }
    void setWidthFactor(double factor) override { drawing().setTextWidthFactor(entity_, factor); }
};

// An MTEXT offers what it says (formatting codes dropped), for the commands that read texts; the
// program writes none, so its placement is not changed through it.
class MTextEntity : public EntityBase<cad::Text> {
public:
    using EntityBase::EntityBase;
    std::string textString() const override { return drawing().mtextShown(entity_); }
    void setHorizontalAlignment(cad::HorizontalAlignment) override { refuse(); }
    void setAlignmentPoint(const cad::Point&) override { refuse(); }
    void setJustification(cad::TextJustification) override { refuse(); }
    void setRotation(double) override { refuse(); }
    void setWidthFactor(double) override { refuse(); }

private:
    // The message names the entity by its drawing index, the value held in entity_.
    [[noreturn]] void refuse() const
    {
        throw CadError(UserText(USER_TEXT("torvane", "entity %1 is an MTEXT, whose placement is not changed"),
                                std::to_string(entity_)));
    }
};

} // namespace

// Calling live() first means a handle is never made for a closed document. LwPolyline and Polyline
// share one handle class. Every other kind gets PlainEntity, which offers only the id, the layer
// and the extents.
std::unique_ptr<cad::Entity> makeEntity(const DocumentRef& doc, std::size_t entity)
{
    switch (doc.live().drawing->entityKind(entity)) {
    case dxf::EntityKind::Line:
        return std::make_unique<LineEntity>(doc, entity);
    case dxf::EntityKind::Insert:
        return std::make_unique<BlockRefEntity>(doc, entity);
    case dxf::EntityKind::LwPolyline:
    case dxf::EntityKind::Polyline:
        return std::make_unique<PolylineEntity>(doc, entity);
    case dxf::EntityKind::Text:
        return std::make_unique<TextEntity>(doc, entity);
    case dxf::EntityKind::MText:
        return std::make_unique<MTextEntity>(doc, entity);
    default:
        return std::make_unique<PlainEntity>(doc, entity);
    }
}
// Neither this function nor makeText checks the entity's kind or calls live(): the caller passes
// an entity it knows to be of that kind, and a closed document is noticed at the handle's first
// use.
std::unique_ptr<cad::Polyline> makePolyline(const DocumentRef& doc, std::size_t entity)
{
    return std::make_unique<PolylineEntity>(doc, entity);
}

std::unique_ptr<cad::Text> makeText(const DocumentRef& doc, std::size_t entity)
{
    return std::make_unique<TextEntity>(doc, entity);
}

} // namespace torvane::engine
