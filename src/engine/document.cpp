// A document of the embedded engine as the CAD interface shows it, with its layers, model space
// and point picks. Every handle refers to the document's state through a DocumentRef and throws
// CadError once the document has been closed.
#include "engine/document.h"

#include <type_traits>

#include "engine/document_state.h"
#include "engine/engine.h"
#include "engine/entity_handles.h"
#include "engine/selection_sets.h"

namespace torvane::engine {
namespace {

// Keeps the document reference and a layer index, and reaches the state through live() on each
// call, so it throws once the document closes. Lock state is read and written through the state's
// pending flags.
class EmbeddedLayer : public cad::Layer {
public:
    EmbeddedLayer(const DocumentRef& doc, std::size_t i) : doc_(doc), i_(i) {}
    std::string name() const override { return doc_.live().drawing->layer(i_).name; }
    bool locked() const override { return doc_.live().layerLocked(i_); }
    void setLocked(bool locked) override { doc_.live().setLayerLocked(i_, locked); }

private:
    DocumentRef doc_;
    std::size_t i_;
};

class EmbeddedLayers : public cad::Layers {
public:
    explicit EmbeddedLayers(const DocumentRef& doc) : doc_(doc) {}
    int count() const override { return static_cast<int>(doc_.live().drawing->layerCount()); }
    std::unique_ptr<cad::Layer> item(int index) const override
    {
        const dxf::Drawing& drawing = *doc_.live().drawing;
        // A negative index or one at or beyond the layer count throws with the file name.
        if (index < 0 || static_cast<std::size_t>(index) >= drawing.layerCount())
            throw CadError(drawing.fileName() + ": no layer " + std::to_string(index));
        return std::make_unique<EmbeddedLayer>(doc_, static_cast<std::size_t>(index));
    }

private:
    DocumentRef doc_;
};

class EmbeddedModelSpace : public cad::ModelSpace {
public:
    explicit EmbeddedModelSpace(const DocumentRef& doc) : doc_(doc) {}
    std::unique_ptr<cad::Polyline> addPolyline(const cad::PointList& vertices) override
    {
        dxf::Drawing& drawing = *doc_.live().drawing;
        // Vertices keep only x and y, and the polyline is added open.
        if (vertices.size() < 2)
            throw CadError("a polyline needs at least two vertices");
        std::vector<geom::Vec2> points;
        for (const cad::Point& p : vertices)
            points.push_back(xy(p));
        return makePolyline(doc_, drawing.addLwPolyline(points, false));
    }
    std::unique_ptr<cad::Text> addText(const std::string& text, const cad::Point& insertion, double height) override
    {
        dxf::Drawing& drawing = *doc_.live().drawing;
        // Unlike a polyline, the text keeps the insertion point's z.
        return makeText(doc_, drawing.addText(text, {insertion.x, insertion.y, insertion.z}, height));
    }

private:
    DocumentRef doc_;
};

class EmbeddedUtility : public cad::Utility {
public:
    EmbeddedUtility(const DocumentRef& doc, InteractivePort* port) : doc_(doc), port_(port) {}
    cad::Point getPoint(const std::string& prompt) override
    {
        // live() runs first, so a closed document throws before any pick. Having no port and a
        // cancelled pick both throw the same error.
        const int documentIndex = doc_.live().documentIndex;
        std::optional<cad::Point> p = port_ ? port_->pickPoint(documentIndex, prompt) : std::nullopt;
        if (!p)
            throw CadError(UserText(USER_TEXT("torvane", "point pick cancelled")));
        return *p;
    }

private:
    DocumentRef doc_;
    InteractivePort* port_;
};

cad::Variable variableOf(const dxf::Drawing& d, const std::string& name)
{
    // Only ASCII letters are upper-cased and one leading '$' is removed, so "$limmin" and "LIMMIN"
    // look up the same variable.
    std::string upper = name;
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    if (!upper.empty() && upper.front() == '$')
        upper.erase(0, 1);
    // These four names come from the drawing's own accessors, not the header lookup. SCREENSIZE
    // comes back as a point with z 0.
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
    // Any other name is looked up in the header; an unknown one throws, quoting the name as the
    // caller gave it.
    std::optional<dxf::HeaderValue> v = d.headerValue(upper);
    if (!v)
        throw CadError(UserText(USER_TEXT("torvane", "%1: drawing variable %2 is not known"), d.fileName(), name));
    // A Vec3 value becomes a cad::Point; every other alternative is returned unchanged.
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

} // namespace

EmbeddedDocument::EmbeddedDocument(EmbeddedApplication& app, const DocumentRef& doc) : app_(app), doc_(doc) {}

std::string EmbeddedDocument::name() const
{
    return doc_.live().drawing->fileName();
}

cad::Variable EmbeddedDocument::getVariable(const std::string& name) const
{
    return variableOf(*doc_.live().drawing, name);
}

// The viewport count is ignored; the only effect is to throw on a closed document.
void EmbeddedDocument::regen(int)
{
    doc_.live();
}

// Sets the application's active index directly, then tells the port, if there is one.
void EmbeddedDocument::activate()
{
    const int index = doc_.live().documentIndex;
    app_.active_ = index;
    if (app_.port_)
        app_.port_->documentActivated(index);
}

std::unique_ptr<cad::Entity> EmbeddedDocument::objectById(cad::ObjectId id) const
{
    return makeEntity(doc_, doc_.live().entityOf(id));
}

std::unique_ptr<cad::SelectionSets> EmbeddedDocument::selectionSets()
{
    // The live() call makes creation fail at once on a closed document, rather than at the first
    // use of the collection.
    doc_.live();
    return std::make_unique<EmbeddedSelectionSets>(doc_, app_.useIndex_, app_.port_);
}

std::unique_ptr<cad::Layers> EmbeddedDocument::layers()
{
    doc_.live();
    return std::make_unique<EmbeddedLayers>(doc_);
}

std::unique_ptr<cad::ModelSpace> EmbeddedDocument::modelSpace()
{
    doc_.live();
    return std::make_unique<EmbeddedModelSpace>(doc_);
}

std::unique_ptr<cad::Utility> EmbeddedDocument::utility()
{
    doc_.live();
    return std::make_unique<EmbeddedUtility>(doc_, app_.port_);
}

bool EmbeddedDocument::sameDocument(const cad::Document& other) const
{
    const auto* o = dynamic_cast<const EmbeddedDocument*>(&other);
    // Two handles on a closed document never count as the same document.
    return o && o->doc_.get() == doc_.get() && !doc_.get()->closed();
}

std::unique_ptr<cad::PreparedQuery> EmbeddedDocument::prepareQuery(cad::SelectMode mode, const cad::Filter& filter)
{
    return std::make_unique<EmbeddedPreparedQuery>(doc_, mode, filter, app_.useIndex_);
}

} // namespace torvane::engine
