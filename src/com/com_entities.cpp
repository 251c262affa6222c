// The entity roles over automation objects: entity, line, block reference with its attributes,
// polyline and text.
#include <windows.h>

#include "com/com_roles.h"

namespace torvane::com {
namespace {

// The members every entity offers, on top of the role it plays.
template <class Role> class ComEntity : public Role {
public:
    // Either the object or the id may be missing. Each is fetched from the other on first use, so
    // a handle built from an id alone makes no server call until a member needs the object. The
    // interface name is kept for that later fetch.
    ComEntity(Dispatch object, std::shared_ptr<DocumentContext> document, std::optional<cad::ObjectId> id,
              const char* interfaceName)
        : object_(std::move(object)), document_(std::move(document)), id_(id), interface_(interfaceName)
    {
    }

    // Ids stay while the document is open: asked once per handle.
    cad::ObjectId objectId() const override
    {
        // objectIdOf also switches the session to 64-bit ids when the server answers with VT_I8.
        // Ids sent back later through objectIdArgument then go out in the type the server uses.
        if (!id_)
            id_ = objectIdOf(*object().get("ObjectID"), object().session());
        return *id_;
    }
    std::string layer() const override { return textOf(*object().get("Layer"), "Entity.Layer"); }
    cad::Extents extents() const override
    {
        // GetBoundingBox fills both corners through by-reference arguments. These two variants
        // must stay alive until the call returns, and are read only afterwards.
        Variant lower;
        Variant upper;
        object().call("GetBoundingBox", arguments(Variant::byReference(lower), Variant::byReference(upper)));
        return {pointOf(*lower, "GetBoundingBox"), pointOf(*upper, "GetBoundingBox")};
    }

protected:
    // The automation object, fetched by the id when the handle was made from the id alone.
    const Dispatch& object() const
    {
        // The object is fetched lazily under the interface given at construction, then kept in the
        // mutable object_ so const members can share it. A handle made from its object never makes
        // this call.
        if (!object_)
            object_ = document_->objectOfId(*id_, interface_);
        return object_;
    }
    // A point property kept by the document per id (see DocumentContext), read when not kept.
    cad::Point keptPoint(std::optional<cad::Point>& kept, const char* member, const char* what) const
    {
        // kept refers into one of the document's per-id maps. A point read here therefore serves
        // every handle of the same id until forgetPlaces clears the map.
        if (!kept)
            kept = pointOf(*object().get(member), what);
        return *kept;
    }

    // These fields are mutable because objectId() and object() are const yet fill them on first
    // use.
    mutable Dispatch object_;
    std::shared_ptr<DocumentContext> document_;
    mutable std::optional<cad::ObjectId> id_;
    // This points to a string literal (from interfaceNameOf or a factory), so it needs no
    // ownership.
    const char* interface_;
};

class ComLine final : public ComEntity<cad::Line> {
public:
    using ComEntity::ComEntity;
    cad::Point startPoint() const override
    {
        // operator[] makes an empty LineEnds for an id not yet seen. Start and end are cached
        // apart, so asking only the start reads one property.
        return keptPoint(document_->lineEnds[objectId()].start, "StartPoint", "Line.StartPoint");
    }
    cad::Point endPoint() const override
    {
        return keptPoint(document_->lineEnds[objectId()].end, "EndPoint", "Line.EndPoint");
    }
};

class ComAttributeRef final : public cad::AttributeRef {
public:
    explicit ComAttributeRef(Dispatch object) : object_(std::move(object)) {}
    std::string tag() const override { return textOf(*object_.get("TagString"), "Attribute.TagString"); }
    std::string text() const override { return textOf(*object_.get("TextString"), "Attribute.TextString"); }
    // The text is written straight to the object, and tag and text are read anew on every call. No
    // copy is kept that could go stale.
    void setText(const std::string& value) override { object_.put("TextString", Variant::ofText(value)); }

private:
    Dispatch object_;
};

class ComBlockRef final : public ComEntity<cad::BlockRef> {
public:
    using ComEntity::ComEntity;

    std::string name() const override { return textOf(*object().get("Name"), "BlockReference.Name"); }
    cad::Point insertionPoint() const override
    {
        // Insertion points are cached per id in the document. On a miss the point is read once and
        // stored, so the next handle of this block reference costs no call.
        const cad::ObjectId id = objectId();
        if (auto it = document_->insertionPoints.find(id); it != document_->insertionPoints.end())
            return it->second;
        const cad::Point p = pointOf(*object().get("InsertionPoint"), "BlockReference.InsertionPoint");
        document_->insertionPoints.emplace(id, p);
        return p;
    }
    bool hasAttributes() const override
    {
        return boolOf(*object().get("HasAttributes"), "BlockReference.HasAttributes");
    }
    std::vector<std::unique_ptr<cad::AttributeRef>> attributes() const override
    {
        // GetAttributes answers with an array of objects. The Variant holding it stays alive for
        // the whole loop while each item is wrapped.
        const Variant list = object().call("GetAttributes");
        std::vector<std::unique_ptr<cad::AttributeRef>> out;
        for (const ComRef<IDispatch>& item : objectsOf(*list, "BlockReference.GetAttributes"))
            out.push_back(std::make_unique<ComAttributeRef>(
                Dispatch::borrow(object().sharedSession(), item.get(), "AttributeReference")));
        return out;
    }
    std::vector<std::unique_ptr<cad::Entity>> constantAttributes() const override
    {
        const Variant list = object().call("GetConstantAttributes");
        std::vector<std::unique_ptr<cad::Entity>> out;
        // Attribute definitions are wrapped as EntityKind::Other with no id, so they offer only
        // the entity role. Their id is read from ObjectID if asked.
        for (const ComRef<IDispatch>& item : objectsOf(*list, "BlockReference.GetConstantAttributes"))
            out.push_back(makeEntityOfKind(
                EntityKind::Other, Dispatch::borrow(object().sharedSession(), item.get(), "AttributeDefinition"),
                document_));
        return out;
    }
    cad::BlockPlacement placement() const override
    {
        cad::BlockPlacement p;
        // Rotation and scale are three separate property calls on each use. The base point comes
        // from the block definition's origin, cached per name by blockOrigin, which costs one more
        // Name call here.
        p.rotation = doubleOf(*object().get("Rotation"), "BlockReference.Rotation");
        p.scale.x = doubleOf(*object().get("XScaleFactor"), "BlockReference.XScaleFactor");
        p.scale.y = doubleOf(*object().get("YScaleFactor"), "BlockReference.YScaleFactor");
        p.basePoint = document_->blockOrigin(name());
        return p;
    }
};

class ComPolyline final : public ComEntity<cad::Polyline> {
public:
    using ComEntity::ComEntity;
    void setClosed(bool closed) override { object().put("Closed", Variant::ofBool(closed)); }
    void arrayRectangular(int rows, int columns, int levels, double rowSpacing, double columnSpacing,
                          double levelSpacing) override
    {
        // The copies come back as an array of objects, released with the result.
        object().call("ArrayRectangular", arguments(Variant::ofInt(rows), Variant::ofInt(columns),
                                                    Variant::ofInt(levels), Variant::ofDouble(rowSpacing),
                                                    Variant::ofDouble(columnSpacing), Variant::ofDouble(levelSpacing)));
    }
};

class ComText final : public ComEntity<cad::Text> {
public:
    using ComEntity::ComEntity;
    std::string textString() const override { return textOf(*object().get("TextString"), "Text.TextString"); }
    void setHorizontalAlignment(cad::HorizontalAlignment alignment) override
    {
        // The enum's numeric value is sent as it is, so cad::HorizontalAlignment's numbers must
        // match the server's.
        object().put("HorizontalAlignment", Variant::ofInt(static_cast<int>(alignment)));
    }
    void setAlignmentPoint(const cad::Point& point) override
    {
        object().put("TextAlignmentPoint", Variant::ofPoint(point));
    }
    void setJustification(cad::TextJustification justification) override
    {
        // Justification goes to the Alignment property, which is separate from HorizontalAlignment
        // above.
        object().put("Alignment", Variant::ofInt(static_cast<int>(justification)));
    }
    void setRotation(double radians) override { object().put("Rotation", Variant::ofDouble(radians)); }
    // The width factor is written to the ScaleFactor property.
    void setWidthFactor(double factor) override { object().put("ScaleFactor", Variant::ofDouble(factor)); }
};

// An entity whose class is asked only when a role is: many entities of a scan are looked at
// for their id alone.
class ComEntityOfUnknownKind final : public ComEntity<cad::Entity> {
public:
    using ComEntity::ComEntity;
    // Each role query goes through role(), which builds the typed wrapper on the first query only.
    // Later queries reuse that wrapper.
    cad::Line* asLine() override { return role().asLine(); }
    cad::BlockRef* asBlockRef() override { return role().asBlockRef(); }
    cad::Polyline* asPolyline() override { return role().asPolyline(); }
    cad::Text* asText() override { return role().asText(); }

private:
    cad::Entity& role()
    {
        // On the first role query the id is read, then the document's kinds are searched.
        // ObjectName is asked only on a miss, and the answer is stored for every later handle of
        // that id. For example, a scan of 1,000 entities where only 3 are asked a role costs 3
        // ObjectName calls.
        if (!role_) {
            const cad::ObjectId id = objectId();
            auto kind = document_->kinds.find(id);
            if (kind == document_->kinds.end())
                kind =
                    document_->kinds.emplace(id, entityKindOf(textOf(*object().get("ObjectName"), "Entity.ObjectName")))
                        .first;
            // The wrapper gets the same object and the already known id, so it does not ask
            // ObjectID again. If object_ is still empty, the wrapper fetches the object by id
            // under its own interface.
            role_ = makeEntityOfKind(kind->second, object_, document_, id);
        }
        return *role_;
    }

    std::unique_ptr<cad::Entity> role_;
};

// Every case returns, and the return after the switch covers Other and any value outside the enum.
const char* interfaceNameOf(EntityKind kind)
{
    switch (kind) {
    case EntityKind::Line:
        return "Line";
    case EntityKind::BlockRef:
        return "BlockReference";
    case EntityKind::Polyline:
        return "Polyline";
    case EntityKind::Text:
        return "Text";
    case EntityKind::Other:
        break;
    }
    return "Entity";
}

} // namespace

cad::Point DocumentContext::blockOrigin(const std::string& blockName)
{
    // A miss costs three server calls (Blocks, Item, Origin). The origin is then kept under the
    // block's name for the rest of the handle's life.
    if (auto it = blockOrigins.find(blockName); it != blockOrigins.end())
        return it->second;
    const Dispatch blocks = document.object("Blocks", "Blocks");
    const Dispatch block = blocks.object("Item", "Block", arguments(Variant::ofText(blockName)));
    const cad::Point origin = pointOf(*block.get("Origin"), "Block.Origin");
    blockOrigins.emplace(blockName, origin);
    return origin;
}

const Dispatch& DocumentContext::selectionSets()
{
    // The collection is fetched on the first call only and then kept in selectionSets_.
    if (!selectionSets_)
        selectionSets_ = document.object("SelectionSets", "SelectionSets");
    return selectionSets_;
}

Dispatch DocumentContext::objectOfId(cad::ObjectId id, std::string interfaceName)
{
    // The id is converted to the session's id type. On a 32-bit server an id out of range throws
    // here, before any call is made.
    Variant result = document.call("ObjectIdToObject", arguments(objectIdArgument(id, document.session())));
    return Dispatch::fromResult(document.sharedSession(), std::move(result), std::move(interfaceName),
                                "Document.ObjectIdToObject");
}

void DocumentContext::forgetPlaces()
{
    // Only positions are dropped. Entity kinds and block origins stay cached across the
    // interactive step.
    lineEnds.clear();
    insertionPoints.clear();
}

EntityKind entityKindOf(const std::string& objectName)
{
    // Class names map to kinds: the AcDbMInsertBlock class counts as a block reference and
    // AcDb2dPolyline as a polyline. Any other name gives Other.
    if (objectName == "AcDbLine")
        return EntityKind::Line;
    if (objectName == "AcDbBlockReference" || objectName == "AcDbMInsertBlock")
        return EntityKind::BlockRef;
    if (objectName == "AcDbPolyline" || objectName == "AcDb2dPolyline")
        return EntityKind::Polyline;
    if (objectName == "AcDbText")
        return EntityKind::Text;
    return EntityKind::Other;
}

std::unique_ptr<cad::Entity> makeEntityOfKind(EntityKind kind, Dispatch object,
                                              std::shared_ptr<DocumentContext> document,
                                              std::optional<cad::ObjectId> id)
{
    const char* interfaceName = interfaceNameOf(kind);
    // The given object is re-seen under the kind's interface. An empty object stays empty, so the
    // wrapper fetches it by id when first needed.
    Dispatch typed = object ? Dispatch::borrow(object.sharedSession(), object.raw(), interfaceName) : Dispatch();
    switch (kind) {
    case EntityKind::Line:
        return std::make_unique<ComLine>(std::move(typed), std::move(document), id, interfaceName);
    case EntityKind::BlockRef:
        return std::make_unique<ComBlockRef>(std::move(typed), std::move(document), id, interfaceName);
    case EntityKind::Polyline:
        return std::make_unique<ComPolyline>(std::move(typed), std::move(document), id, interfaceName);
    case EntityKind::Text:
        return std::make_unique<ComText>(std::move(typed), std::move(document), id, interfaceName);
    case EntityKind::Other:
        break;
    }
    // Other, and any value the switch does not name, get the plain entity role seen as Entity.
    return std::make_unique<ComEntity<cad::Entity>>(std::move(typed), std::move(document), id, interfaceName);
}

std::unique_ptr<cad::Entity> makeEntity(Dispatch object, std::shared_ptr<DocumentContext> document,
                                        std::optional<cad::ObjectId> id)
{
    // The kind is not asked here. It waits until a role is requested, so handles used only for
    // their id make no ObjectName call.
    return std::make_unique<ComEntityOfUnknownKind>(std::move(object), std::move(document), id, "Entity");
}

std::unique_ptr<cad::Polyline> makePolyline(Dispatch object, std::shared_ptr<DocumentContext> document)
{
    // The id is left unset, so ObjectID is read on the first objectId() call.
    return std::make_unique<ComPolyline>(Dispatch::borrow(object.sharedSession(), object.raw(), "Polyline"),
                                         std::move(document), std::nullopt, "Polyline");
}

std::unique_ptr<cad::Text> makeText(Dispatch object, std::shared_ptr<DocumentContext> document)
{
    return std::make_unique<ComText>(Dispatch::borrow(object.sharedSession(), object.raw(), "Text"),
                                     std::move(document), std::nullopt, "Text");
}

cad::ObjectId objectIdOf(const VARIANT& value, Session& session)
{
    const VARIANT& v = dereferenced(value);
    // Seeing VT_I8 switches the session to Int64, and nothing here switches it back. VT_I4 leaves
    // the id type unchanged, and any other variant type throws.
    if (v.vt == VT_I8)
        session.idType = IdType::Int64;
    else if (v.vt != VT_I4)
        throw CadError("ObjectID: expected a 32- or 64-bit integer, got variant type " + std::to_string(v.vt));
    // Both the 32- and 64-bit values widen to cad::ObjectId without loss.
    return v.vt == VT_I8 ? v.llVal : v.lVal;
}

Variant objectIdArgument(cad::ObjectId id, const Session& session)
{
    // A 32-bit server gets a checked narrowing. For example, id 2147483648 throws instead of
    // wrapping to a negative id.
    if (session.idType == IdType::Int32) {
        if (id < INT32_MIN || id > INT32_MAX)
            throw CadError("object id " + std::to_string(id) + " does not fit the server's 32-bit ids");
        return Variant::ofInt(static_cast<std::int32_t>(id));
    }
    // The Variant is made as an int and then retyped to VT_I8 with the full 64-bit value.
    Variant v = Variant::ofInt(0);
    v.get()->vt = VT_I8;
    v.get()->llVal = id;
    return v;
}

void bringApplicationToFront(const Session& session)
{
    // A window value of 0 means none is known, and nothing is done. SetForegroundWindow's result
    // is ignored, so a refused switch goes unreported.
    if (session.applicationWindow != 0)
        SetForegroundWindow(reinterpret_cast<HWND>(session.applicationWindow));
}

} // namespace torvane::com
