// The CAD as the commands see it: one small interface per role of the automation object model.
// Two implementations stand behind it: the embedded DXF engine (every platform) and late-bound
// automation calls to a running BricsCAD (Windows). Every failing call throws CadError.
//
// Objects handed out by getters are handles owned by the caller; they stay valid while the
// document (and the application) they came from stays open.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "shell/error.h"

namespace torvane::cad {

// Object ids are 32-bit in the drawings we serve; newer automation versions hand out
// pointer-sized ids, which a signed 64-bit value carries whole.
using ObjectId = std::int64_t;

struct Point {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    friend bool operator==(const Point&, const Point&) = default;
};

using PointList = std::vector<Point>;

struct Extents {
    Point min;
    Point max;
};

// How a block reference places its block definition in the drawing: a point p of the definition
// lies at insertionPoint + rotate(rotation, scale * (p - basePoint)), in X and Y.
struct BlockPlacement {
    Point basePoint;            // of the block definition, in block coordinates
    Point scale{1.0, 1.0, 1.0}; // X, Y and Z scale factors
    double rotation = 0.0;      // radians, counter-clockwise about the insertion point
};

// Selection filter: parallel arrays of DXF group codes and their values, the values being the
// settings' texts as stored (the CAD applies its wildcard patterns to them). A plain value: two
// filters of the same codes and values are the same filter. A filter a command runs many times
// goes to Document::prepareQuery, which is where an implementation keeps what it learns of it.
class Filter {
public:
    Filter& add(std::int16_t code, std::string value);
    const std::vector<std::int16_t>& codes() const noexcept { return codes_; }
    const std::vector<std::string>& values() const noexcept { return values_; }
    std::size_t size() const noexcept { return codes_.size(); }

    friend bool operator==(const Filter&, const Filter&) = default;

private:
    std::vector<std::int16_t> codes_;
    std::vector<std::string> values_;
};

// The colour number a filter's group 62 value stands for; CadError when it is not a number.
int filterColour(const std::string& value);

// Selection modes by their automation numbers.
enum class SelectMode : int {
    Window = 0,
    Fence = 2,
    All = 5,
    CrossingPolygon = 7,
};

// A drawing variable as the CAD reports it.
using Variable = std::variant<std::monostate, std::int64_t, double, std::string, Point, std::vector<double>>;

class Line;
class BlockRef;
class Polyline;
class Text;

class Entity {
public:
    virtual ~Entity() = default;
    virtual ObjectId objectId() const = 0;
    virtual std::string layer() const = 0;
    virtual Extents extents() const = 0;

    // The entity taken as a more specific role; nullptr when it does not offer that role.
    virtual Line* asLine() { return nullptr; }
    virtual BlockRef* asBlockRef() { return nullptr; }
    virtual Polyline* asPolyline() { return nullptr; }
    virtual Text* asText() { return nullptr; }
};

class Line : public Entity {
public:
    virtual Point startPoint() const = 0;
    virtual Point endPoint() const = 0;
    Line* asLine() override { return this; }
};

class AttributeRef {
public:
    virtual ~AttributeRef() = default;
    virtual std::string tag() const = 0;
    virtual std::string text() const = 0;
    virtual void setText(const std::string& value) = 0;
};

class BlockRef : public Entity {
public:
    virtual std::string name() const = 0;
    virtual Point insertionPoint() const = 0;
    virtual bool hasAttributes() const = 0;
    // Attribute references in the order the CAD returns them (index 0 first).
    virtual std::vector<std::unique_ptr<AttributeRef>> attributes() const = 0;
    // The constant attribute definitions of the block, taken as entities in block coordinates.
    virtual std::vector<std::unique_ptr<Entity>> constantAttributes() const = 0;
    // Scale, rotation and the definition's base point. The default stands for a reference of a
    // block based at the origin, neither scaled nor rotated.
    virtual BlockPlacement placement() const { return {}; }
    BlockRef* asBlockRef() override { return this; }
};

class Polyline : public Entity {
public:
    virtual void setClosed(bool closed) = 0;
    virtual void arrayRectangular(int rows, int columns, int levels, double rowSpacing, double columnSpacing,
                                  double levelSpacing) = 0;
    Polyline* asPolyline() override { return this; }
};

// Horizontal alignment and justification numbers as the automation model counts them.
enum class HorizontalAlignment : int { Left = 0, Center = 1, Right = 2, Aligned = 3, Middle = 4, Fit = 5 };
enum class TextJustification : int {
    Left = 0,
    Center = 1,
    Right = 2,
    Aligned = 3,
    Middle = 4,
    Fit = 5,
    TopLeft = 6,
    TopCenter = 7,
    TopRight = 8,
    MiddleLeft = 9,
    MiddleCenter = 10,
    MiddleRight = 11,
    BottomLeft = 12,
    BottomCenter = 13,
    BottomRight = 14
};

class Text : public Entity {
public:
    // The text as written (UTF-8, control codes kept).
    virtual std::string textString() const = 0;
    virtual void setHorizontalAlignment(HorizontalAlignment alignment) = 0;
    virtual void setAlignmentPoint(const Point& point) = 0;
    virtual void setJustification(TextJustification justification) = 0;
    virtual void setRotation(double radians) = 0;
    virtual void setWidthFactor(double factor) = 0;
    Text* asText() override { return this; }
};

class SelectionSet {
public:
    virtual ~SelectionSet() = default;
    virtual std::string name() const = 0;
    virtual int count() const = 0;
    virtual std::unique_ptr<Entity> item(int index) const = 0;
    // The object id of a member, as item(index)->objectId() gives it; a CAD that knows it
    // without making the member's handle answers it directly.
    virtual ObjectId itemId(int index) const { return item(index)->objectId(); }
    // Removes every member; the set stays in the document.
    virtual void clear() = 0;
    // Removes the set from the document. The handle must not be used afterwards.
    virtual void erase() = 0;
    // Window and All. The corners are ignored (and may be absent) for All.
    virtual void select(SelectMode mode, const std::optional<Point>& corner1, const std::optional<Point>& corner2,
                        const Filter& filter) = 0;
    // Fence and CrossingPolygon.
    virtual void selectByPolygon(SelectMode mode, const PointList& points, const Filter& filter) = 0;
    // Lets the user pick entities; returns when the pick ends.
    virtual void selectOnScreen(const Filter& filter) = 0;
};

// A selection a command runs many times with one filter and one mode (the probes and fences of a
// net trace): asked of the document once, then run against its selection sets. An
// implementation may keep what it learns about the filter with it (compiled patterns, indexes,
// recent answers); the query stays valid while its document is open.
class PreparedQuery {
public:
    virtual ~PreparedQuery() = default;
    virtual SelectMode mode() const = 0;
    // Adds the entities the query finds to set, a selection set of the same document. points:
    // the two corners for Window, the polygon for Fence and CrossingPolygon, none for All.
    virtual void run(SelectionSet& set, const PointList& points) = 0;
};

class SelectionSets {
public:
    virtual ~SelectionSets() = default;
    virtual int count() const = 0;
    virtual std::unique_ptr<SelectionSet> item(int index) const = 0;
    virtual std::unique_ptr<SelectionSet> add(const std::string& name) = 0;
};

class Layer {
public:
    virtual ~Layer() = default;
    virtual std::string name() const = 0;
    virtual bool locked() const = 0;
    virtual void setLocked(bool locked) = 0;
};

class Layers {
public:
    virtual ~Layers() = default;
    virtual int count() const = 0;
    virtual std::unique_ptr<Layer> item(int index) const = 0;
};

class Utility {
public:
    virtual ~Utility() = default;
    // Asks the user for a point; throws CadError when the pick is cancelled.
    virtual Point getPoint(const std::string& prompt) = 0;
};

class ModelSpace {
public:
    virtual ~ModelSpace() = default;
    // Vertices in order; only X and Y shape the polyline.
    virtual std::unique_ptr<Polyline> addPolyline(const PointList& vertices) = 0;
    virtual std::unique_ptr<Text> addText(const std::string& text, const Point& insertionPoint, double height) = 0;
};

class Document {
public:
    virtual ~Document() = default;
    virtual std::string name() const = 0;
    virtual Variable getVariable(const std::string& name) const = 0;
    virtual void regen(int viewports) = 0;
    virtual void activate() = 0;
    // Throws CadError when no entity has that id.
    virtual std::unique_ptr<Entity> objectById(ObjectId id) const = 0;
    virtual std::unique_ptr<SelectionSets> selectionSets() = 0;
    virtual std::unique_ptr<Layers> layers() = 0;
    virtual std::unique_ptr<ModelSpace> modelSpace() = 0;
    virtual std::unique_ptr<Utility> utility() = 0;
    // True when this handle and other name the same open document.
    virtual bool sameDocument(const Document& other) const = 0;
    // A query to run many times. The default runs the selection set's own calls with a copy of
    // the filter, which is all an automation client can do.
    virtual std::unique_ptr<PreparedQuery> prepareQuery(SelectMode mode, const Filter& filter);
    // The id a list keeps for an entity of this document: what Entity::objectId gave, or, where
    // the document answers from a copy of a drawing open in the CAD, the CAD's own id of that
    // entity (asked of the CAD here, and only here). A command puts an id into its results through
    // this; inside a run it may use either id with objectById.
    virtual ObjectId listedId(ObjectId id) const { return id; }
};

class Documents {
public:
    virtual ~Documents() = default;
    virtual int count() const = 0;
    virtual std::unique_ptr<Document> item(int index) const = 0;
};

class Application {
public:
    virtual ~Application() = default;
    virtual std::unique_ptr<Document> activeDocument() = 0;
    virtual std::unique_ptr<Documents> documents() = 0;
    virtual std::intptr_t mainWindowHandle() const = 0;
    virtual void zoomCenter(double x, double y, double magnification) = 0;
};

// The entity taken as a role, or CadError naming the id when it does not offer it.
Line& requireLine(Entity& entity);
BlockRef& requireBlockRef(Entity& entity);

// Drawing-variable values as the commands read them; CadError when the value has another shape.
Point variableAsPoint(const Variable& value, std::string_view name);
double variableAsDouble(const Variable& value, std::string_view name);

} // namespace torvane::cad
