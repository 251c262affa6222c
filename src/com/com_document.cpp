// The document and what hangs off it: selection sets, layers, the utility and model space.
#include "com/call_watch.h"
#include "com/com_roles.h"

namespace torvane::com {
namespace {

using DocumentRef = std::shared_ptr<DocumentContext>;

// Both filter arrays, or both left out when the filter is empty.
void appendFilter(std::vector<Variant>& args, const cad::Filter& filter)
{
    // An empty filter sends both arrays as missing arguments, not as empty arrays. Otherwise
    // filterArguments gives the codes and the values as one pair.
    if (filter.size() == 0) {
        args.push_back(Variant::missing());
        args.push_back(Variant::missing());
        return;
    }
    auto [codes, values] = filterArguments(filter);
    args.push_back(std::move(codes));
    args.push_back(std::move(values));
}

// Caches its count and each member fetched, with that member's object id. Each method that can
// change the set in the CAD calls changed first, so no cached value outlives a change.
class ComSelectionSet final : public cad::SelectionSet {
public:
    ComSelectionSet(Dispatch object, DocumentRef document) : object_(std::move(object)), document_(std::move(document))
    {
    }

    std::string name() const override { return textOf(*object_.get("Name"), "SelectionSet.Name"); }
    const Dispatch& object() const noexcept { return object_; }
    // The count, and each member with its id, are asked once between changes of the set.
    int count() const override
    {
        if (!count_)
            count_ = static_cast<int>(integerOf(*object_.get("Count"), "SelectionSet.Count"));
        return *count_;
    }
    std::unique_ptr<cad::Entity> item(int index) const override
    {
        const auto slot = static_cast<std::size_t>(index);
        // The index >= 0 test must come first: a negative index converted to size_t is huge. A
        // slot inside the cache can still be empty and then goes to the server.
        if (index >= 0 && slot < members_.size() && members_[slot])
            return makeEntity(members_[slot]->object, document_, members_[slot]->id);
        Dispatch member = object_.object("Item", "Entity", arguments(Variant::ofInt(index)));
        const cad::ObjectId id = objectIdOf(*member.get("ObjectID"), member.session());
        // A negative index is still asked of the server but never cached. Caching index 5 into an
        // empty cache grows it to six slots, of which only slot 5 is filled.
        if (index >= 0) {
            if (slot >= members_.size())
                members_.resize(slot + 1);
            members_[slot] = Member{member, id};
        }
        return makeEntity(std::move(member), document_, id);
    }
    void clear() override
    {
        // The caches are dropped before the call, so they are gone whether or not the call
        // succeeds.
        changed();
        object_.call("Clear");
    }
    // A clean-up call: it waits out a busy CAD even after a stop request.
    void erase() override
    {
        changed();
        // The guard raises this thread's clean-up depth only for the Delete call. A stop request
        // then does not end its wait for a busy CAD: it waits the busy patience, or after a stop
        // or a call given up only up to CleanupGrace. With the default 30 s patience, that is 2 s.
        const CleanupCalls cleanup;
        object_.call("Delete");
    }

    void select(cad::SelectMode mode, const std::optional<cad::Point>& corner1,
                const std::optional<cad::Point>& corner2, const cad::Filter& filter) override
    {
        // Unset corners are passed as missing arguments; the filter arrays follow after them.
        std::vector<Variant> args =
            arguments(Variant::ofInt(static_cast<int>(mode)), corner1 ? Variant::ofPoint(*corner1) : Variant::missing(),
                      corner2 ? Variant::ofPoint(*corner2) : Variant::missing());
        appendFilter(args, filter);
        changed();
        object_.call("Select", std::move(args));
    }
    void selectByPolygon(cad::SelectMode mode, const cad::PointList& points, const cad::Filter& filter) override
    {
        std::vector<Variant> args = arguments(Variant::ofInt(static_cast<int>(mode)), Variant::ofPointList(points));
        appendFilter(args, filter);
        changed();
        object_.call("SelectByPolygon", std::move(args));
    }
    void selectOnScreen(const cad::Filter& filter) override
    {
        std::vector<Variant> args;
        appendFilter(args, filter);
        // The user picks in BricsCAD itself, so its window is brought forward before the call that
        // waits for the pick.
        bringApplicationToFront(object_.session());
        changed();
        document_->forgetPlaces();
        object_.call("SelectOnScreen", std::move(args));
    }

private:
    // A member fetched once: its automation object and id, enough for item to build the entity
    // again without a call.
    struct Member {
        Dispatch object;
        cad::ObjectId id;
    };

    void changed()
    {
        count_.reset();
        members_.clear();
    }

    Dispatch object_;
    DocumentRef document_;
    // Mutable because count and item are const, yet they fill these caches.
    mutable std::optional<int> count_;
    mutable std::vector<std::optional<Member>> members_;
};

class ComSelectionSets final : public cad::SelectionSets {
public:
    ComSelectionSets(Dispatch object, DocumentRef document) : object_(std::move(object)), document_(std::move(document))
    {
    }

    int count() const override { return static_cast<int>(integerOf(*object_.get("Count"), "SelectionSets.Count")); }
    std::unique_ptr<cad::SelectionSet> item(int index) const override
    {
        // Unlike ComSelectionSet members, sets are not cached: each item is a call to the server.
        return std::make_unique<ComSelectionSet>(
            object_.object("Item", "SelectionSet", arguments(Variant::ofInt(index))), document_);
    }
    std::unique_ptr<cad::SelectionSet> add(const std::string& name) override
    {
        // The new set comes back as a result variant and is made into a dispatch object in this
        // object's session.
        Variant result = object_.call("Add", arguments(Variant::ofText(name)));
        return std::make_unique<ComSelectionSet>(
            Dispatch::fromResult(object_.sharedSession(), std::move(result), "SelectionSet", "SelectionSets.Add"),
            document_);
    }

private:
    Dispatch object_;
    DocumentRef document_;
};

class ComLayer final : public cad::Layer {
public:
    explicit ComLayer(Dispatch object) : object_(std::move(object)) {}
    std::string name() const override { return textOf(*object_.get("Name"), "Layer.Name"); }
    bool locked() const override { return boolOf(*object_.get("Lock"), "Layer.Lock"); }
    // Writes the layer's Lock property; locked reads the same property back.
    void setLocked(bool locked) override { object_.put("Lock", Variant::ofBool(locked)); }

private:
    Dispatch object_;
};

class ComLayers final : public cad::Layers {
public:
    explicit ComLayers(Dispatch object) : object_(std::move(object)) {}
    int count() const override { return static_cast<int>(integerOf(*object_.get("Count"), "Layers.Count")); }
    std::unique_ptr<cad::Layer> item(int index) const override
    {
        return std::make_unique<ComLayer>(object_.object("Item", "Layer", arguments(Variant::ofInt(index))));
    }

private:
    Dispatch object_;
};

class ComUtility final : public cad::Utility {
public:
    ComUtility(Dispatch object, DocumentRef document) : object_(std::move(object)), document_(std::move(document)) {}
    cad::Point getPoint(const std::string& prompt) override
    {
        bringApplicationToFront(object_.session());
        document_->forgetPlaces();
        // The first argument of GetPoint, the optional base point, is left missing; the document
        // context is told to forget its places before the user picks.
        return pointOf(*object_.call("GetPoint", arguments(Variant::missing(), Variant::ofText(prompt))),
                       "Utility.GetPoint");
    }

private:
    Dispatch object_;
    DocumentRef document_;
};

class ComModelSpace final : public cad::ModelSpace {
public:
    ComModelSpace(Dispatch object, DocumentRef document) : object_(std::move(object)), document_(std::move(document)) {}

    std::unique_ptr<cad::Polyline> addPolyline(const cad::PointList& vertices) override
    {
        Variant result = object_.call("AddPolyline", arguments(Variant::ofPointList(vertices)));
        return makePolyline(
            Dispatch::fromResult(object_.sharedSession(), std::move(result), "Polyline", "ModelSpace.AddPolyline"),
            document_);
    }
    std::unique_ptr<cad::Text> addText(const std::string& text, const cad::Point& insertionPoint,
                                       double height) override
    {
        Variant result = object_.call(
            "AddText", arguments(Variant::ofText(text), Variant::ofPoint(insertionPoint), Variant::ofDouble(height)));
        return makeText(Dispatch::fromResult(object_.sharedSession(), std::move(result), "Text", "ModelSpace.AddText"),
                        document_);
    }

private:
    Dispatch object_;
    DocumentRef document_;
};

cad::Variable variableOf(const VARIANT& value, const std::string& name)
{
    // After dereferenced, an array of any element type is read as doubles, and empty or null gives
    // no value. Strings and the two float types keep their kind. Every other type, a boolean
    // included, is read as an integer.
    const VARIANT& v = dereferenced(value);
    if (v.vt & VT_ARRAY)
        return doublesOf(v, name);
    switch (v.vt) {
    case VT_EMPTY:
    case VT_NULL:
        return std::monostate{};
    case VT_BSTR:
        return textOf(v, name);
    case VT_R4:
    case VT_R8:
        return doubleOf(v, name);
    default:
        return integerOf(v, name);
    }
}

class ComDocument final : public cad::Document {
public:
    // One DocumentContext is shared by this document and every selection set, utility and model
    // space it creates, so they all see the same ids and kinds.
    explicit ComDocument(Dispatch object) : context_(std::make_shared<DocumentContext>(std::move(object))) {}

    std::string name() const override { return textOf(*doc().get("Name"), "Document.Name"); }
    cad::Variable getVariable(const std::string& name) const override
    {
        return variableOf(*doc().call("GetVariable", arguments(Variant::ofText(name))), name);
    }
    void regen(int viewports) override { doc().call("Regen", arguments(Variant::ofInt(viewports))); }
    void activate() override { doc().call("Activate"); }
    // An id this handle has seen names an entity: its object is fetched when a call needs it.
    std::unique_ptr<cad::Entity> objectById(cad::ObjectId id) const override
    {
        // For an id already in kinds, the entity is made without a call. Any other id is looked up
        // in the CAD now through objectOfId.
        if (context_->kinds.count(id))
            return makeEntity(Dispatch(), context_, id);
        return makeEntity(context_->objectOfId(id, "Entity"), context_, id);
    }
    std::unique_ptr<cad::SelectionSets> selectionSets() override
    {
        return std::make_unique<ComSelectionSets>(context_->selectionSets(), context_);
    }
    std::unique_ptr<cad::Layers> layers() override
    {
        // Layers get no document context: they create no entities.
        return std::make_unique<ComLayers>(doc().object("Layers", "Layers"));
    }
    std::unique_ptr<cad::ModelSpace> modelSpace() override
    {
        return std::make_unique<ComModelSpace>(doc().object("ModelSpace", "ModelSpace"), context_);
    }
    std::unique_ptr<cad::Utility> utility() override
    {
        return std::make_unique<ComUtility>(doc().object("Utility", "Utility"), context_);
    }
    bool sameDocument(const cad::Document& other) const override
    {
        // A document of another cad implementation fails the cast and is never the same; two COM
        // documents are compared as automation objects.
        const auto* theirs = dynamic_cast<const ComDocument*>(&other);
        return theirs && doc().sameObject(theirs->doc());
    }

    const Dispatch& doc() const noexcept { return context_->document; }

private:
    std::shared_ptr<DocumentContext> context_;
};

} // namespace

std::unique_ptr<cad::Document> makeDocument(Dispatch document)
{
    // Each call makes a new context, so two documents made for the same drawing do not share what
    // their contexts know.
    return std::make_unique<ComDocument>(std::move(document));
}

const Dispatch* automationObjectOf(const cad::Document& document)
{
    // Null for a document that is not a COM document; otherwise the pointer is good only while
    // that document lives.
    const auto* com = dynamic_cast<const ComDocument*>(&document);
    return com ? &com->doc() : nullptr;
}

const Dispatch* automationObjectOf(const cad::SelectionSet& set)
{
    // Null for a set that is not a COM selection set; otherwise the pointer lives as long as the
    // set.
    const auto* com = dynamic_cast<const ComSelectionSet*>(&set);
    return com ? &com->object() : nullptr;
}

} // namespace torvane::com
