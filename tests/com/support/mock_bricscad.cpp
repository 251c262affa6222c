/*
 * Builds the mock BricsCAD's automation objects over the embedded engine. An application hands out
 * documents; documents hand out selection sets, layers, model space, blocks, a utility object and
 * entities. Each object is a MockDispatch whose named members are registered in its constructor as
 * a read lambda and, where writable, a write lambda. The objects built from one document share a
 * DocumentData through a shared_ptr, so they keep the engine's document handle and the block base
 * table alive after the document object itself is released. Every object shares the
 * MockServerState passed in: its flags change what is offered, and its counters record what was
 * asked.
 */
#include "com/support/mock_bricscad.h"

#include <filesystem>
#include <fstream>
#include <memory>

#include "com/automation.h"
#include "com/com_application.h"
#include "dxf/drawing.h"

namespace torvane::testing {

// {6E0B8F4A-2C1D-4E5F-9A7B-3C2D1E0F4A5B}
const CLSID MockApplicationClassId = {0x6E0B8F4A, 0x2C1D, 0x4E5F, {0x9A, 0x7B, 0x3C, 0x2D, 0x1E, 0x0F, 0x4A, 0x5B}};

namespace {

// One open document as the mock's objects share it: the engine's handle and the base points of
// the blocks whose references were handed out (the mock's block table).
struct DocumentData {
    // The engine's handle for the document, owned here and reached by every object sharing this
    // data.
    std::unique_ptr<cad::Document> document;
    // Holds only the blocks whose placement has been read through an entity, keyed by block name.
    std::map<std::string, cad::Point> blockBases;
    engine::EmbeddedApplication* app = nullptr;
    // The document's position among the engine's documents when it was wrapped; drawing() uses it
    // to reach the engine's DXF drawing for handles and export.
    int index = 0;

    dxf::Drawing& drawing() const { return app->drawing(index); }
};
using DocumentRef = std::shared_ptr<DocumentData>;

// The kind tests run in order: line, block reference, polyline, text. An entity of none of these
// kinds is answered as AcDbEntity.
const char* objectNameOf(cad::Entity& e)
{
    if (e.asLine())
        return "AcDbLine";
    if (e.asBlockRef())
        return "AcDbBlockReference";
    if (e.asPolyline())
        return "AcDbPolyline";
    if (e.asText())
        return "AcDbText";
    return "AcDbEntity";
}

// Owns the attribute reference it wraps. TagString can only be read; TextString can be read and
// written, and a write goes straight to the engine's attribute.
class MockAttribute final : public MockDispatch {
public:
    MockAttribute(MockServerState& state, std::unique_ptr<cad::AttributeRef> attribute)
        : MockDispatch(state), attribute_(std::move(attribute))
    {
        member("TagString", [this](const MockArguments&, VARIANT* r) { setText(r, attribute_->tag()); });
        member(
            "TextString", [this](const MockArguments&, VARIANT* r) { setText(r, attribute_->text()); },
            [this](const MockArguments& a) { attribute_->setText(com::textOf(a.putValue(), "TextString")); });
    }

private:
    std::unique_ptr<cad::AttributeRef> attribute_;
};

// Registers the members of every entity kind on every entity. A member of another kind fails with
// CadError only when it is called, through line(), block(), polyline() or text().
class MockEntity final : public MockDispatch {
public:
    MockEntity(MockServerState& state, std::unique_ptr<cad::Entity> entity, DocumentRef document)
        : MockDispatch(state), entity_(std::move(entity)), document_(std::move(document))
    {
        member("ObjectID", [this](const MockArguments&, VARIANT* r) { setObjectId(r, entity_->objectId(), state_); });
        member("ObjectName", [this](const MockArguments&, VARIANT* r) { setText(r, objectNameOf(*entity_)); });
        member("Handle", [this](const MockArguments&, VARIANT* r) {
            // The entity's id less one is taken as its index in the engine's drawing, so the
            // entity with id 1 answers the handle of entity 0.
            setText(r, document_->drawing().entityHandle(static_cast<std::size_t>(entity_->objectId() - 1)));
        });
        member("Layer", [this](const MockArguments&, VARIANT* r) { setText(r, entity_->layer()); });
        // Answers through its two out arguments rather than a return value. Each is cleared before
        // the corner is stored, so whatever the caller passed in is freed first.
        member("GetBoundingBox", [this](const MockArguments& a, VARIANT*) {
            const cad::Extents e = entity_->extents();
            VariantClear(&a.out(0));
            setPoint(&a.out(0), e.min);
            VariantClear(&a.out(1));
            setPoint(&a.out(1), e.max);
        });
        addLineMembers();
        addBlockMembers();
        addPolylineMembers();
        addTextMembers();
    }

private:
    void addLineMembers()
    {
        member("StartPoint", [this](const MockArguments&, VARIANT* r) { setPoint(r, line().startPoint()); });
        member("EndPoint", [this](const MockArguments&, VARIANT* r) { setPoint(r, line().endPoint()); });
    }

    void addBlockMembers()
    {
        member("Name", [this](const MockArguments&, VARIANT* r) { setText(r, block().name()); });
        member("InsertionPoint", [this](const MockArguments&, VARIANT* r) { setPoint(r, block().insertionPoint()); });
        member("HasAttributes", [this](const MockArguments&, VARIANT* r) { setBool(r, block().hasAttributes()); });
        member(
            "Rotation", [this](const MockArguments&, VARIANT* r) { setDouble(r, placement().rotation); },
            [this](const MockArguments& a) { text().setRotation(com::doubleOf(a.putValue(), "Rotation")); });
        member("XScaleFactor", [this](const MockArguments&, VARIANT* r) { setDouble(r, placement().scale.x); });
        member("YScaleFactor", [this](const MockArguments&, VARIANT* r) { setDouble(r, placement().scale.y); });
        // Each attribute is moved out of the vector that attributes() returns, so every
        // MockAttribute owns its reference.
        member("GetAttributes", [this](const MockArguments&, VARIANT* r) {
            std::vector<IDispatch*> out;
            for (auto& attribute : block().attributes())
                out.push_back(new MockAttribute(state_, std::move(attribute)));
            setObjects(r, out);
        });
        // Constant attributes come from the engine as entities, so each one is wrapped as a
        // MockEntity that shares this document.
        member("GetConstantAttributes", [this](const MockArguments&, VARIANT* r) {
            std::vector<IDispatch*> out;
            for (auto& definition : block().constantAttributes())
                out.push_back(new MockEntity(state_, std::move(definition), document_));
            setObjects(r, out);
        });
    }

    void addPolylineMembers()
    {
        member(
            "Closed", [](const MockArguments&, VARIANT* r) { setBool(r, true); },
            [this](const MockArguments& a) { polyline().setClosed(com::boolOf(a.putValue(), "Closed")); });
        // Passes the first three arguments as integers and the next three as numbers to the
        // engine, then answers an empty object list.
        member("ArrayRectangular", [this](const MockArguments& a, VARIANT* r) {
            polyline().arrayRectangular(a.integer(0), a.integer(1), a.integer(2), a.number(3), a.number(4),
                                        a.number(5));
            setObjects(r, {});
        });
    }

    void addTextMembers()
    {
        // Registers a write-only member: a read throws CadError, and a write hands the put value
        // to apply together with the entity's text. apply is captured by copy, so the member
        // outlives this helper.
        const auto put = [this](const char* name, auto apply) {
            member(
                name, [](const MockArguments&, VARIANT*) { throw CadError("write-only in the mock"); },
                [this, apply](const MockArguments& a) { apply(text(), a.putValue()); });
        };
        put("HorizontalAlignment", [](cad::Text& t, const VARIANT& v) {
            t.setHorizontalAlignment(static_cast<cad::HorizontalAlignment>(com::integerOf(v, "alignment")));
        });
        put("TextAlignmentPoint",
            [](cad::Text& t, const VARIANT& v) { t.setAlignmentPoint(com::pointOf(v, "alignment point")); });
        put("Alignment", [](cad::Text& t, const VARIANT& v) {
            t.setJustification(static_cast<cad::TextJustification>(com::integerOf(v, "justification")));
        });
        put("ScaleFactor", [](cad::Text& t, const VARIANT& v) { t.setWidthFactor(com::doubleOf(v, "factor")); });
        // Read-only here, unlike an attribute's TextString; on an entity that is not a text it
        // throws.
        member("TextString", [this](const MockArguments&, VARIANT* r) { setText(r, text().textString()); });
    }

    cad::Line& line() { return cad::requireLine(*entity_); }
    cad::BlockRef& block() { return cad::requireBlockRef(*entity_); }
    cad::Polyline& polyline()
    {
        if (cad::Polyline* p = entity_->asPolyline())
            return *p;
        throw CadError("not a polyline");
    }
    cad::Text& text()
    {
        if (cad::Text* t = entity_->asText())
            return *t;
        throw CadError("not a text");
    }
    // Reading the placement also records the block's base point under the block's name.
    // Blocks.Item(name) therefore succeeds only after Rotation, XScaleFactor or YScaleFactor has
    // been read on some reference to that block.
    cad::BlockPlacement placement()
    {
        const cad::BlockPlacement p = block().placement();
        document_->blockBases[block().name()] = p.basePoint;
        return p;
    }

    std::unique_ptr<cad::Entity> entity_;
    DocumentRef document_;
};

// Owns the engine's selection set. Delete erases the set in the engine, while this object stays
// alive until its callers release it.
class MockSelectionSet final : public MockDispatch {
public:
    MockSelectionSet(MockServerState& state, std::unique_ptr<cad::SelectionSet> set, DocumentRef document)
        : MockDispatch(state), set_(std::move(set)), document_(std::move(document))
    {
        member("Name", [this](const MockArguments&, VARIANT* r) { setText(r, set_->name()); });
        member("Count", [this](const MockArguments&, VARIANT* r) { setInt(r, set_->count()); });
        member("Item", [this](const MockArguments& a, VARIANT* r) {
            setObject(r, new MockEntity(state_, set_->item(a.integer(0)), document_));
        });
        member("Clear", [this](const MockArguments&, VARIANT*) { set_->clear(); });
        member("Delete", [this](const MockArguments&, VARIANT*) { set_->erase(); });
        member("Select", [this](const MockArguments& a, VARIANT*) {
            // A missing corner argument becomes nullopt, so a mode that takes no window, such as
            // All, can be called without points.
            const auto corner = [&a](std::size_t i) {
                return a.missing(i) ? std::nullopt : std::optional<cad::Point>(a.point(i));
            };
            set_->select(static_cast<cad::SelectMode>(a.integer(0)), corner(1), corner(2), a.filter(3));
        });
        member("SelectByPolygon", [this](const MockArguments& a, VARIANT*) {
            set_->selectByPolygon(static_cast<cad::SelectMode>(a.integer(0)), a.points(1), a.filter(2));
        });
        member("SelectOnScreen", [this](const MockArguments& a, VARIANT*) { set_->selectOnScreen(a.filter(0)); });
    }

private:
    std::unique_ptr<cad::SelectionSet> set_;
    DocumentRef document_;
};

// count and item are called afresh on every Count or Item, so the collection follows later changes
// in the engine.
class MockCollection final : public MockDispatch {
public:
    // A collection of count() items, item(args) making each.
    MockCollection(MockServerState& state, std::function<int()> count,
                   std::function<IDispatch*(const MockArguments&)> item)
        : MockDispatch(state)
    {
        member("Count", [count](const MockArguments&, VARIANT* r) { setInt(r, count()); });
        member("Item", [item](const MockArguments& a, VARIANT* r) { setObject(r, item(a)); });
    }
};

// Makes member public, so the factory functions below can add members to a plain object from
// outside.
class MockObject final : public MockDispatch {
public:
    explicit MockObject(MockServerState& state) : MockDispatch(state) {}
    using MockDispatch::member;
};

// Returns a new object on every call, and each Item or Add wraps a new MockSelectionSet without
// caching it. The engine's collection is shared by the lambdas through the shared_ptr.
IDispatch* makeSelectionSets(MockServerState& state, const DocumentRef& doc)
{
    auto sets = std::shared_ptr<cad::SelectionSets>(doc->document->selectionSets());
    auto* object = new MockObject(state);
    object->member("Count", [sets](const MockArguments&, VARIANT* r) { setInt(r, sets->count()); });
    // state is captured by reference, so the MockServerState must outlive every object built here.
    object->member("Item", [&state, sets, doc](const MockArguments& a, VARIANT* r) {
        setObject(r, new MockSelectionSet(state, sets->item(a.integer(0)), doc));
    });
    object->member("Add", [&state, sets, doc](const MockArguments& a, VARIANT* r) {
        setObject(r, new MockSelectionSet(state, sets->add(a.text(0)), doc));
    });
    return object;
}

// Layers.Item takes an index or, as in the CAD, a layer's name.
std::unique_ptr<cad::Layer> layerOf(const cad::Layers& layers, const MockArguments& a)
{
    // An argument of any type other than a BSTR is read as an index. A name is matched exactly by
    // a linear search, and a name that matches no layer throws.
    if (a.at(0).vt != VT_BSTR)
        return layers.item(a.integer(0));
    const std::string name = a.text(0);
    for (int i = 0; i < layers.count(); ++i)
        if (std::unique_ptr<cad::Layer> layer = layers.item(i); layer->name() == name)
            return layer;
    throw CadError("no layer " + name);
}

IDispatch* makeLayers(MockServerState& state, const DocumentRef& doc)
{
    // Each Item builds a new object around its own layer handle. Lock reads and writes the
    // engine's lock flag directly, so a change shows at once in the engine's document.
    auto layers = std::shared_ptr<cad::Layers>(doc->document->layers());
    return new MockCollection(
        state, [layers] { return layers->count(); },
        [&state, layers](const MockArguments& a) -> IDispatch* {
            auto layer = std::shared_ptr<cad::Layer>(layerOf(*layers, a));
            auto* object = new MockObject(state);
            object->member("Name", [layer](const MockArguments&, VARIANT* r) { setText(r, layer->name()); });
            object->member(
                "Lock", [layer](const MockArguments&, VARIANT* r) { setBool(r, layer->locked()); },
                [layer](const MockArguments& v) { layer->setLocked(com::boolOf(v.putValue(), "Lock")); });
            return object;
        });
}

IDispatch* makeModelSpace(MockServerState& state, const DocumentRef& doc)
{
    auto space = std::shared_ptr<cad::ModelSpace>(doc->document->modelSpace());
    auto* object = new MockObject(state);
    object->member("AddPolyline", [&state, space, doc](const MockArguments& a, VARIANT* r) {
        setObject(r, new MockEntity(state, space->addPolyline(a.points(0)), doc));
    });
    object->member("AddText", [&state, space, doc](const MockArguments& a, VARIANT* r) {
        setObject(r, new MockEntity(state, space->addText(a.text(0), a.point(1), a.number(2)), doc));
    });
    return object;
}

// Offers only Item, and the block answered has only Origin: the base point recorded by
// placement().
IDispatch* makeBlocks(MockServerState& state, const DocumentRef& doc)
{
    auto* object = new MockObject(state);
    object->member("Item", [&state, doc](const MockArguments& a, VARIANT* r) {
        const auto it = doc->blockBases.find(a.text(0));
        if (it == doc->blockBases.end())
            throw CadError("no block " + a.text(0));
        const cad::Point origin = it->second;
        auto* block = new MockObject(state);
        block->member("Origin", [origin](const MockArguments&, VARIANT* r2) { setPoint(r2, origin); });
        setObject(r, block);
    });
    return object;
}

// An integer variable is answered as an int and a list of numbers as an array of doubles. A value
// holding none of these five types leaves r as it was.
void setVariable(VARIANT* r, const cad::Variable& value)
{
    if (const auto* i = std::get_if<std::int64_t>(&value))
        setInt(r, static_cast<int>(*i));
    else if (const auto* d = std::get_if<double>(&value))
        setDouble(r, *d);
    else if (const auto* s = std::get_if<std::string>(&value))
        setText(r, *s);
    else if (const auto* p = std::get_if<cad::Point>(&value))
        setPoint(r, *p);
    else if (const auto* list = std::get_if<std::vector<double>>(&value))
        setDoubles(r, *list);
}

// The constructor fixes the member table once. Export is registered only when offerExport is set,
// so without that flag the document has no Export member at all.
class MockDocument final : public MockDispatch {
public:
    MockDocument(MockServerState& state, engine::EmbeddedApplication& app, int index)
        : MockDispatch(state),
          data_(std::make_shared<DocumentData>(DocumentData{app.documents()->item(index), {}, &app, index}))
    {
        member("Name", [this](const MockArguments&, VARIANT* r) { setText(r, doc().name()); });
        member("GetVariable",
               [this](const MockArguments& a, VARIANT* r) { setVariable(r, doc().getVariable(a.text(0))); });
        member("Regen", [this](const MockArguments& a, VARIANT*) { doc().regen(a.integer(0)); });
        member("Activate", [this](const MockArguments&, VARIANT*) { doc().activate(); });
        // The id is read as 64 or 32 bits according to idsAs64Bit, and idOffset is taken off
        // before the lookup. With an offset of 0x10000, the id 0x10005 finds the engine's object
        // 5.
        member("ObjectIdToObject", [this](const MockArguments& a, VARIANT* r) {
            setObject(
                r, new MockEntity(state_, doc().objectById(a.objectId(0, state_.idsAs64Bit) - state_.idOffset), data_));
        });
        member("HandleToObject", [this](const MockArguments& a, VARIANT* r) {
            // The handle is looked up only within this document's index among the engine's
            // drawings.
            const std::optional<cad::ObjectId> id = data_->app->findByHandle(data_->index, a.text(0));
            if (!id)
                throw CadError("no object with the handle " + a.text(0));
            setObject(r, new MockEntity(state_, doc().objectById(*id), data_));
        });
        if (state_.offerExport)
            member("Export", [this](const MockArguments& a, VARIANT*) { exportCopy(a); });
        member("SelectionSets",
               [this](const MockArguments&, VARIANT* r) { setObject(r, makeSelectionSets(state_, data_)); });
        member("Layers", [this](const MockArguments&, VARIANT* r) { setObject(r, makeLayers(state_, data_)); });
        member("ModelSpace", [this](const MockArguments&, VARIANT* r) { setObject(r, makeModelSpace(state_, data_)); });
        member("Blocks", [this](const MockArguments&, VARIANT* r) { setObject(r, makeBlocks(state_, data_)); });
        // Builds a new utility object on every read. It captures data_ by copy, so GetPoint keeps
        // working after the document object is released.
        member("Utility", [this](const MockArguments&, VARIANT* r) {
            auto* utility = new MockObject(state_);
            utility->member("GetPoint", [data = data_](const MockArguments& a, VARIANT* r2) {
                // The base point, argument 0, must be left missing; argument 1 is the prompt
                // passed to the engine's utility.
                if (!a.missing(0))
                    throw CadError("the mock takes no base point");
                setPoint(r2, data->document->utility()->getPoint(a.text(1)));
            });
            setObject(r, utility);
        });
    }

    cad::Document& doc() { return *data_->document; }

private:
    // The whole drawing as it is now, to FileName plus the extension unless it has one; the
    // selection set must be given and is ignored, as for DXF in the CAD.
    void exportCopy(const MockArguments& a)
    {
        std::filesystem::path file = std::filesystem::u8path(a.text(0));
        const std::string extension = a.text(1);
        // Only the exact spellings DXF and dxf are accepted.
        if (extension != "DXF" && extension != "dxf")
            throw CadError("the mock exports DXF only, not " + extension);
        // The selection set must be a non-null IDispatch, although its contents are never read.
        if (a.at(2).vt != VT_DISPATCH || !a.at(2).pdispVal)
            throw CadError("Export needs a selection set");
        // A name without an extension gets .dxf, so copy is written as copy.dxf, while copy.tmp is
        // kept as given.
        if (!file.has_extension())
            file += ".dxf";
        // The export is counted before the write, so a write that fails is counted as well.
        ++state_.exports;
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << data_->drawing().writeBytes();
        // The stream is flushed here so that a failed write is reported as a CadError rather than
        // lost when the stream closes.
        if (!out.flush())
            throw CadError("cannot write " + com::utf8FromWide(file.c_str(), file.native().size()));
    }

    DocumentRef data_;
};

// Owns one MockDocument per engine document index, created on first request, so every route to the
// same document returns the same object.
class MockApplication final : public MockDispatch {
public:
    MockApplication(MockServerState& state, engine::EmbeddedApplication& app) : MockDispatch(state), app_(app)
    {
        member("ActiveDocument", [this](const MockArguments&, VARIANT* r) { setObject(r, activeDocument()); });
        member("Documents", [this](const MockArguments&, VARIANT* r) {
            setObject(r, new MockCollection(
                             state_, [this] { return app_.documentCount(); },
                             [this](const MockArguments& a) { return document(a.integer(0)); }));
        });
        // Answers the window value from the state as a 64-bit integer.
        member("HWND", [this](const MockArguments&, VARIANT* r) {
            r->vt = VT_I8;
            r->llVal = state_.window;
        });
        member("ZoomCenter", [this](const MockArguments& a, VARIANT*) {
            // The centre must have exactly two coordinates. The zoom is recorded in the state
            // before the engine applies it, so a zoom the engine then fails on is still listed.
            const std::vector<double> centre = a.doubles(0);
            if (centre.size() != 2)
                throw CadError("the zoom centre takes two coordinates");
            state_.zooms.push_back({centre[0], centre[1], a.number(1)});
            app_.zoomCenter(centre[0], centre[1], a.number(1));
        });
    }
    ~MockApplication() override
    {
        // Releases the reference that the vector kept for each document object it created.
        for (MockDocument* d : documents_)
            if (d)
                d->Release();
    }

private:
    bool offers(REFIID iid) const override
    {
        // The application interface is offered only while the state allows it; every other
        // interface is left to the base class.
        return state_.offerApplicationInterface && IsEqualIID(iid, com::ApplicationInterfaceId);
    }

    // Each document is one object for as long as the application lives (COM identity).
    IDispatch* document(int index)
    {
        // Checked against the engine's current count, so a document opened after the application
        // was made can be reached.
        if (index < 0 || index >= app_.documentCount())
            throw CadError("no document " + std::to_string(index));
        // The vector grows to the current document count; new slots stay null until their document
        // is first asked for.
        documents_.resize(static_cast<std::size_t>(app_.documentCount()), nullptr);
        MockDocument*& d = documents_[static_cast<std::size_t>(index)];
        if (!d) {
            // The first request creates the object and counts it among the objects the server
            // holds. The vector keeps that reference, and every caller gets its own through
            // AddRef.
            d = new MockDocument(state_, app_, index);
            ++state_.serverHeldObjects;
        }
        d->AddRef();
        return d;
    }

    IDispatch* activeDocument()
    {
        // Finds the active document's index by comparing it with each engine document through
        // sameDocument, so the object answered is the same one Documents.Item gives for that
        // index.
        const std::unique_ptr<cad::Document> active = app_.activeDocument();
        for (int i = 0; i < app_.documentCount(); ++i)
            if (app_.documents()->item(i)->sameDocument(*active))
                return document(i);
        throw CadError("no active document");
    }

    engine::EmbeddedApplication& app_;
    std::vector<MockDocument*> documents_;
};

} // namespace

IDispatch* makeMockApplication(engine::EmbeddedApplication& app, MockServerState& state)
{
    // The returned object carries the reference that the caller must release.
    return new MockApplication(state, app);
}

} // namespace torvane::testing
