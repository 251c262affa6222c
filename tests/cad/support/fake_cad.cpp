/*
 * Implements the cad interfaces in memory over one shared FakeDocumentData that a test fills and
 * inspects. Each wrapper (document, selection set, entity, layer, attribute) holds the shared
 * pointer and a key: an id, a name or an index. It looks its record up again on every call, so
 * changes made through any wrapper, or directly on the data, show through all the others. Calls
 * that change or select, and a few reads, pass through touch, which logs the operation and throws
 * when the test listed it in failOn. A selection takes its ids from the data's selector, or every
 * entity when none is set, and appends only ids the set does not yet hold.
 */
#include "cad/support/fake_cad.h"

#include <algorithm>

namespace torvane::fake {

// The returned reference stays valid only until entities grows again, so take it before adding the
// next entity.
FakeEntity& FakeDocumentData::addLine(cad::ObjectId id, cad::Point a, cad::Point b, std::string layer)
{
    FakeEntity e;
    e.id = id;
    e.type = "LINE";
    e.layer = std::move(layer);
    e.start = a;
    e.end = b;
    entities.push_back(std::move(e));
    return entities.back();
}

// The type "INSERT" is what makes makeEntity wrap this entity as a block reference; the returned
// reference has the same lifetime as in addLine.
FakeEntity& FakeDocumentData::addBlock(cad::ObjectId id, std::string blockName, cad::Point insertion,
                                       std::vector<FakeAttribute> attributes, std::string layer)
{
    FakeEntity e;
    e.id = id;
    e.type = "INSERT";
    e.layer = std::move(layer);
    e.blockName = std::move(blockName);
    e.insertion = insertion;
    e.attributes = std::move(attributes);
    entities.push_back(std::move(e));
    return entities.back();
}

// Linear search, comparing names exactly and case-sensitively; returns the first match, or null
// when no set has the name.
const FakeSelectionSetData* FakeDocumentData::findSet(const std::string& setName) const
{
    for (const auto& s : selectionSets)
        if (s.name == setName)
            return &s;
    return nullptr;
}

// The operation is logged before the failure check, so an injected failure still shows in the log;
// failOn must hold the exact logged string, suffix included, e.g. "set.clear:SSWIRE".
void FakeDocumentData::touch(const std::string& operation)
{
    log.push_back(operation);
    if (failOn.count(operation))
        throw CadError("injected failure in " + operation);
}

namespace {

using Data = std::shared_ptr<FakeDocumentData>;

// Returns the first entity with the id, or null once the test has removed it from entities.
FakeEntity* findEntity(FakeDocumentData& d, cad::ObjectId id)
{
    for (auto& e : d.entities)
        if (e.id == id)
            return &e;
    return nullptr;
}

// Identifies an attribute by its owner's id and its position in the owner's attribute list, found
// again on every call, so text set here is written straight into the data.
class FakeAttributeRef : public cad::AttributeRef {
public:
    FakeAttributeRef(Data d, cad::ObjectId owner, std::size_t index) : d_(std::move(d)), owner_(owner), index_(index) {}
    std::string tag() const override { return attr().tag; }
    std::string text() const override { return attr().text; }
    void setText(const std::string& value) override
    {
        // touch runs first, so an injected failure leaves the text as it was.
        d_->touch("attribute.setText");
        attr().text = value;
    }

private:
    FakeAttribute& attr() const { return findEntity(*d_, owner_)->attributes.at(index_); }
    Data d_;
    cad::ObjectId owner_;
    std::size_t index_;
};

// Adds the members every entity shares to any cad base type; extents reports start and end for
// every type, not only for lines.
template <class Base> class EntityImpl : public Base {
public:
    EntityImpl(Data d, cad::ObjectId id) : d_(std::move(d)), id_(id) {}
    cad::ObjectId objectId() const override { return id_; }
    std::string layer() const override { return e().layer; }
    cad::Extents extents() const override { return {e().start, e().end}; }

protected:
    // The entity is found afresh on each call, so a wrapper outlives the entity's removal from the
    // data and throws CadError only when it is next used.
    FakeEntity& e() const
    {
        FakeEntity* entity = findEntity(*d_, id_);
        if (!entity)
            throw CadError("object " + std::to_string(id_) + " has been erased");
        return *entity;
    }
    Data d_;
    cad::ObjectId id_;
};

class FakeLine : public EntityImpl<cad::Line> {
public:
    using EntityImpl::EntityImpl;
    cad::Point startPoint() const override { return e().start; }
    cad::Point endPoint() const override { return e().end; }
};

class FakeBlockRef : public EntityImpl<cad::BlockRef> {
public:
    using EntityImpl::EntityImpl;
    std::string name() const override { return e().blockName; }
    cad::Point insertionPoint() const override { return e().insertion; }
    bool hasAttributes() const override { return !e().attributes.empty(); }
    std::vector<std::unique_ptr<cad::AttributeRef>> attributes() const override
    {
        // Logged and checked before any reference is built, so an injected failure returns
        // nothing.
        d_->touch("block.attributes");
        std::vector<std::unique_ptr<cad::AttributeRef>> out;
        for (std::size_t i = 0; i < e().attributes.size(); ++i)
            out.push_back(std::make_unique<FakeAttributeRef>(d_, id_, i));
        return out;
    }
    // Constant attributes are always empty here.
    std::vector<std::unique_ptr<cad::Entity>> constantAttributes() const override { return {}; }
};

// Any type other than "LINE" or "INSERT" gets only the common entity members.
class FakeOther : public EntityImpl<cad::Entity> {
public:
    using EntityImpl::EntityImpl;
};

// The wrapper is chosen by the type string; an unknown id throws at once, whereas an existing
// wrapper throws only on its next use.
std::unique_ptr<cad::Entity> makeEntity(const Data& d, cad::ObjectId id)
{
    FakeEntity* e = findEntity(*d, id);
    if (!e)
        throw CadError("no object with id " + std::to_string(id));
    if (e->type == "LINE")
        return std::make_unique<FakeLine>(d, id);
    if (e->type == "INSERT")
        return std::make_unique<FakeBlockRef>(d, id);
    return std::make_unique<FakeOther>(d, id);
}

// Keyed by name: data() finds the set on every call, so after erase, or after the test drops the
// set, every member except erase throws CadError, name() included.
class FakeSelectionSet : public cad::SelectionSet {
public:
    FakeSelectionSet(Data d, std::string name) : d_(std::move(d)), name_(std::move(name)) {}
    std::string name() const override { return data().name; }
    int count() const override { return static_cast<int>(data().members.size()); }
    std::unique_ptr<cad::Entity> item(int index) const override
    {
        d_->touch("set.item");
        // A negative index converts to a huge size_t, e.g. -1 to SIZE_MAX, so at() throws
        // std::out_of_range instead of reading outside the list.
        return makeEntity(d_, data().members.at(static_cast<std::size_t>(index)));
    }
    void clear() override
    {
        // The set's name is part of the logged operation, so failOn can target one set.
        d_->touch("set.clear:" + name_);
        data().members.clear();
    }
    void erase() override
    {
        d_->touch("set.erase:" + name_);
        auto& sets = d_->selectionSets;
        // Removes every set with this name, not only the first.
        sets.erase(std::remove_if(sets.begin(), sets.end(), [&](const auto& s) { return s.name == name_; }),
                   sets.end());
    }
    void select(cad::SelectMode mode, const std::optional<cad::Point>& c1, const std::optional<cad::Point>& c2,
                const cad::Filter& filter) override
    {
        // The optional corners become zero, one or two points, c1 first.
        cad::PointList points;
        if (c1)
            points.push_back(*c1);
        if (c2)
            points.push_back(*c2);
        run({mode, points, filter});
    }
    void selectByPolygon(cad::SelectMode mode, const cad::PointList& points, const cad::Filter& filter) override
    {
        run({mode, points, filter});
    }
    // An on-screen pick is recorded as SelectMode::All with no points.
    void selectOnScreen(const cad::Filter& filter) override { run({cad::SelectMode::All, {}, filter}); }

private:
    // touch comes first, so an injected failure adds no members. Ids already held are skipped and
    // order is kept, e.g. members {1, 2} plus found {2, 3} give {1, 2, 3}.
    void run(const SelectCall& call)
    {
        d_->touch("select");
        std::vector<cad::ObjectId> found;
        if (d_->selector) {
            found = d_->selector(call);
        } else {
            for (const auto& e : d_->entities)
                found.push_back(e.id);
        }
        auto& members = data().members;
        for (cad::ObjectId id : found)
            if (std::find(members.begin(), members.end(), id) == members.end())
                members.push_back(id);
    }
    FakeSelectionSetData& data() const
    {
        for (auto& s : d_->selectionSets)
            if (s.name == name_)
                return s;
        throw CadError("selection set " + name_ + " has been deleted");
    }
    Data d_;
    std::string name_;
};

class FakeSelectionSets : public cad::SelectionSets {
public:
    explicit FakeSelectionSets(Data d) : d_(std::move(d)) {}
    int count() const override { return static_cast<int>(d_->selectionSets.size()); }
    std::unique_ptr<cad::SelectionSet> item(int index) const override
    {
        // The wrapper keeps the set's name rather than the index, so it follows the same set if
        // the list is reordered.
        return std::make_unique<FakeSelectionSet>(d_, d_->selectionSets.at(static_cast<std::size_t>(index)).name);
    }
    std::unique_ptr<cad::SelectionSet> add(const std::string& name) override
    {
        // Logged before the duplicate check; an exact name match throws CadError, while a name
        // differing only in case is added as a new set.
        d_->touch("sets.add:" + name);
        if (d_->findSet(name))
            throw CadError("a selection set named " + name + " exists");
        d_->selectionSets.push_back({name, {}});
        return std::make_unique<FakeSelectionSet>(d_, name);
    }

private:
    Data d_;
};

class FakeLayerImpl : public cad::Layer {
public:
    // Keyed by index and unchecked here; an out-of-range index throws std::out_of_range only when
    // a member is used.
    FakeLayerImpl(Data d, std::size_t index) : d_(std::move(d)), index_(index) {}
    std::string name() const override { return d_->layers.at(index_).name; }
    bool locked() const override { return d_->layers.at(index_).locked; }
    void setLocked(bool locked) override
    {
        d_->touch("layer.setLocked");
        d_->layers.at(index_).locked = locked;
    }

private:
    Data d_;
    std::size_t index_;
};

class FakeLayers : public cad::Layers {
public:
    explicit FakeLayers(Data d) : d_(std::move(d)) {}
    int count() const override { return static_cast<int>(d_->layers.size()); }
    std::unique_ptr<cad::Layer> item(int index) const override
    {
        return std::make_unique<FakeLayerImpl>(d_, static_cast<std::size_t>(index));
    }

private:
    Data d_;
};

class FakeDocumentImpl : public cad::Document {
public:
    explicit FakeDocumentImpl(Data d) : d_(std::move(d)) {}
    std::string name() const override { return d_->name; }
    // Ignores the variable name and answers a default Point for any name.
    cad::Variable getVariable(const std::string&) const override { return cad::Point{}; }
    void regen(int) override { d_->touch("regen"); }
    void activate() override { d_->touch("activate"); }
    std::unique_ptr<cad::Entity> objectById(cad::ObjectId id) const override { return makeEntity(d_, id); }
    std::unique_ptr<cad::SelectionSets> selectionSets() override { return std::make_unique<FakeSelectionSets>(d_); }
    std::unique_ptr<cad::Layers> layers() override { return std::make_unique<FakeLayers>(d_); }
    // Model space and utility always throw CadError, so code under test that needs them fails with
    // this fake.
    std::unique_ptr<cad::ModelSpace> modelSpace() override { throw CadError("no model space in the fake"); }
    std::unique_ptr<cad::Utility> utility() override { throw CadError("no utility in the fake"); }
    // Two documents are the same when they share one data object, e.g. two makeDocument calls on
    // one pointer; any other Document implementation never matches.
    bool sameDocument(const cad::Document& other) const override
    {
        const auto* o = dynamic_cast<const FakeDocumentImpl*>(&other);
        return o && o->d_ == d_;
    }

private:
    Data d_;
};

class FakeDocuments : public cad::Documents {
public:
    // Holds a reference to the application and reads documents_ on each call, so it must not
    // outlive the application.
    explicit FakeDocuments(const FakeApplication& app) : app_(app) {}
    int count() const override { return static_cast<int>(app_.documents_.size()); }
    std::unique_ptr<cad::Document> item(int index) const override
    {
        // Unlike the other collections, an index out of range throws CadError.
        if (index < 0 || index >= count())
            throw CadError("no document " + std::to_string(index));
        return makeDocument(app_.documents_[static_cast<std::size_t>(index)]);
    }

private:
    const FakeApplication& app_;
};

} // namespace

std::unique_ptr<cad::Document> makeDocument(std::shared_ptr<FakeDocumentData> data)
{
    return std::make_unique<FakeDocumentImpl>(std::move(data));
}

std::unique_ptr<cad::Document> FakeApplication::activeDocument()
{
    // active is used as an index; a value outside documents_, negative included, makes at() throw
    // std::out_of_range.
    return makeDocument(documents_.at(static_cast<std::size_t>(active)));
}

std::unique_ptr<cad::Documents> FakeApplication::documents()
{
    return std::make_unique<FakeDocuments>(*this);
}

} // namespace torvane::fake
