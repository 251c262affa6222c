// Edits. An edited object is re-emitted tag by tag from its span with only the changed values
// replaced (or missing ones inserted), into the edit buffer; the writer puts those bytes in place
// of the object's original span. Added entities are built as tags in the drawing's own format
// and read back through the same entity reader, so the model sees them as it sees loaded ones.
#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <stdexcept>

#include "dxf/entities.h"
#include "dxf/model.h"
#include "shell/error.h"

namespace torvane::dxf {
namespace {

using namespace detail;

// Stored in model.nextHandle once takeHandle has scanned the file and found neither a usable
// $HANDSEED nor any handle tag. From then on takeHandle returns empty and updateHandseed does
// nothing. A nextHandle of 0 instead means the scan has not run yet.
constexpr std::uint64_t kNoHandles = std::numeric_limits<std::uint64_t>::max();

// Line ends or NULs inside a value would break the file's tag structure.
std::string cleanValue(std::string_view text)
{
    // Each forbidden character becomes a space, so the length stays the same; for example "a\nb"
    // becomes "a b".
    std::string clean(text);
    std::replace_if(
        clean.begin(), clean.end(), [](char c) { return c == '\r' || c == '\n' || c == '\0'; }, ' ');
    return clean;
}

const EntityRecord& requireKind(const Drawing::Model& model, std::size_t entity,
                                std::initializer_list<EntityKind> kinds, const char* what)
{
    // Throws when the record's kind is not in the list, naming the index and the entity's type.
    // Otherwise it returns the record so the caller can read its span.
    const EntityRecord& record = model.entityAt(entity);
    if (std::find(kinds.begin(), kinds.end(), record.kind) == kinds.end()) {
        throw Error("entity " + std::to_string(entity) + " (" + model.types[record.type] + ") cannot " + what);
    }
    return record;
}

// Re-emits the tags of a span; edit(tag, sub, writer, source, reader) writes a tag itself and
// returns true, or returns false to have it copied. sub counts the code-0 tags seen (0 for the
// object itself, 1 and up for the entities that belong to it).
template <class Edit> std::string rewrite(const Drawing::Model& model, const Span& span, Edit&& edit)
{
    std::string bytes;
    TagWriter writer(bytes, model.format);
    const std::string_view source = model.bytes(span.buffer);
    TagReader reader = model.reader(span);
    Tag tag;
    // Starts at -1 so the object's own code-0 tag makes sub 0. For example, an INSERT followed by
    // two ATTRIBs and a SEQEND gives sub 0, 1, 2 and 3.
    int sub = -1;
    while (reader.next(tag)) {
        if (tag.code == 0) {
            ++sub;
        }
        // Anything the callback does not write itself is copied byte for byte, so the untouched
        // tags keep their original text.
        if (!edit(tag, sub, writer, source, reader)) {
            writer.copy(source, tag);
        }
    }
    return bytes;
}

std::uint32_t appendEdits(Drawing::Model& model, const std::string& bytes)
{
    // Spans hold 32-bit offsets into the edit buffer, so a buffer that would reach the 32-bit
    // limit is refused with an error the user sees.
    if (model.edits.size() + bytes.size() >= std::numeric_limits<std::uint32_t>::max()) {
        throw Error(UserText(USER_TEXT("torvane", "too many edits to drawing %1"), model.fileName));
    }
    const auto begin = static_cast<std::uint32_t>(model.edits.size());
    model.edits += bytes;
    return begin;
}

// Puts an object's new bytes in the edit buffer; the first time, its file span is replaced.
void commitSpan(Drawing::Model& model, Span& span, ObjectKind kind, std::size_t index, const std::string& bytes)
{
    // Only the first commit of an object registers a replacement, keyed by its original file
    // offset and keeping the original end. Later commits find the span already in the edit buffer
    // and leave that entry alone. The key's second field is 1 here and 0 for the insertion entries
    // made below, so entries at the same offset stay distinct.
    if (span.buffer == Buffer::File) {
        model.replacements[{span.begin, 1}] = Replacement{span.end, kind, static_cast<std::uint32_t>(index)};
    }
    const std::uint32_t begin = appendEdits(model, bytes);
    // The span now covers just the newly appended bytes. Bytes from earlier edits of the same
    // object stay in the buffer, but this span no longer refers to them. The source line is kept.
    span = Span{begin, static_cast<std::uint32_t>(model.edits.size()), span.line, Buffer::Edits};
    model.modified = true;
    // Every commit bumps the revision; entityChanges entries are stamped with it.
    ++model.revision;
}

// Stores an entity's new bytes (index empty: a new entity) and reads it back into its record.
std::size_t commitEntity(Drawing::Model& model, std::optional<std::size_t> index, const std::string& bytes)
{
    const bool added = !index;
    // A new entity gets a default record at the end of model.entities, and its position becomes
    // the index that is returned.
    if (added) {
        model.entities.emplace_back();
        index = model.entities.size() - 1;
    }
    EntityRecord& record = model.entities[*index];
    // The old box is saved before the record is re-read, so a move or reshape can be reported with
    // its previous bounds.
    const geom::Box boundsBefore = record.bounds;
    Span span = record.span();
    if (added) {
        span.buffer = Buffer::Edits;
        span.line = 0;
    }
    commitSpan(model, span, ObjectKind::Entity, *index, bytes);
    record.setSpan(span);
    record.line = span.line;

    TagReader reader = model.reader(span);
    Tag tag;
    // The first tag is the entity's code-0 type tag, which setType needs before the rest is read.
    reader.next(tag);
    const std::optional<EntityKind> kindBefore = added ? std::nullopt : std::optional(record.kind);
    // For an existing INSERT, this remembers where its attributes start in model.attribs so they
    // can be overwritten in place.
    const std::uint32_t firstAttrib = kindBefore == EntityKind::Insert ? model.inserts[record.slot].firstAttrib : 0;
    model.setType(tag.value, record);
    // The count is read before readEntity refills the record, so the comparison below is against
    // the old attribute count.
    const std::uint16_t attribCount = record.attribCount;
    std::vector<AttribRecord> attribs;
    auto result = model.readEntity(reader, tag, record, nullptr, &attribs, false);
    // When the count is unchanged the attributes are written back in place; for example, entries
    // 40 and 41 stay at 40 and 41. Otherwise the new list is appended at the end of model.attribs
    // and firstAttrib points there, while the old entries stay in the vector.
    if (kindBefore == EntityKind::Insert && attribs.size() == attribCount) {
        std::copy(attribs.begin(), attribs.end(), model.attribs.begin() + firstAttrib);
        result.firstAttrib = firstAttrib;
    } else {
        result.firstAttrib = static_cast<std::uint32_t>(model.attribs.size());
        model.attribs.insert(model.attribs.end(), attribs.begin(), attribs.end());
    }
    record.layer = model.internName(result.layer);
    model.keepValues(record, result, kindBefore);
    const geom::Box& boundsAfter = model.entities[*index].bounds;
    // Only existing entities whose box actually changed are logged, with the current revision and
    // their old box.
    if (!added && (boundsAfter.min != boundsBefore.min || boundsAfter.max != boundsBefore.max))
        model.entityChanges.push_back({model.revision, *index, boundsBefore});
    if (added) {
        model.newEntities.push_back(static_cast<std::uint32_t>(*index));
        // New entities are listed in newEntities. try_emplace creates one insertion entry at the
        // end of the entities section the first time only, and later additions reuse it.
        model.replacements.try_emplace({model.entitiesEnd, 0},
                                       Replacement{model.entitiesEnd, ObjectKind::NewEntities, 0});
    }
    return *index;
}

std::string_view firstValue(const Drawing::Model& model, const HeaderVar& var)
{
    TagReader reader = model.reader(var.value);
    Tag tag;
    // Returns the raw value of the variable's first tag, or an empty view when it has no tags.
    return reader.next(tag) ? tag.value : std::string_view();
}

// The next free handle; empty when the drawing uses none (an R12 file written without them).
std::optional<std::uint64_t> takeHandle(Drawing::Model& model)
{
    // The next handle is worked out lazily, on the first call only.
    if (model.nextHandle == 0) {
        std::uint64_t seed = 0;
        bool known = false;
        if (const HeaderVar* var = model.findHeader("$HANDSEED")) {
            known = parseHandle(firstValue(model, *var), seed);
        }
        // Never trust the seed alone: no new handle may repeat one in the file.
        std::uint64_t largest = 0;
        // The scan covers the original file bytes from the end of the header to the end of the
        // file. When there is no header it starts at the data instead, so the seed tag itself is
        // not counted.
        const std::uint32_t from = model.hasHeader ? model.headerEnd : model.dataStart;
        TagReader reader(model.data, from, model.fileEnd, model.format, 0, model.file);
        Tag tag;
        while (reader.next(tag)) {
            std::uint64_t handle = 0;
            // Codes 5 and 105 carry object handles; any parsable one proves the drawing uses
            // handles.
            if ((tag.code == 5 || tag.code == 105) && parseHandle(tag.value, handle)) {
                largest = std::max(largest, handle);
                known = true;
            }
        }
        // The seed wins only when it is past every handle in use. For example, seed 32 with
        // largest 47 gives 48, and seed 64 with largest 47 gives 64. The floor of 1 keeps handle 0
        // from ever being handed out.
        model.nextHandle = known ? std::max({seed, largest + 1, std::uint64_t{1}}) : kNoHandles;
    }
    if (model.nextHandle == kNoHandles) {
        return std::nullopt;
    }
    // Returns the current handle and advances, so each call yields a distinct handle.
    return model.nextHandle++;
}

// $HANDSEED := the next free handle.
void updateHandseed(Drawing::Model& model)
{
    // Nothing to write when no handle has been taken yet, or when the drawing has none.
    if (model.nextHandle == 0 || model.nextHandle == kNoHandles) {
        return;
    }
    const std::string seed = formatHandle(model.nextHandle);
    for (std::size_t i = 0; i < model.header.size(); ++i) {
        HeaderVar& var = model.header[i];
        // Header names are compared without regard to case.
        if (!FoldEqual()(var.name, "$HANDSEED")) {
            continue;
        }
        const std::string bytes = rewrite(
            model, var.value, [&](const Tag& tag, int, TagWriter& writer, std::string_view source, const TagReader&) {
                if (tag.code == 5) {
                    writer.replaceString(source, tag, seed);
                    return true;
                }
                return false;
            });
        // The variable's span moves into the edit buffer; on the first change its file span is
        // registered for replacement.
        commitSpan(model, var.value, ObjectKind::HeaderVar, i, bytes);
        return;
    }
    // Without a header section there is nowhere to insert a new variable, so the seed is left
    // unwritten.
    if (!model.hasHeader) {
        return;
    }
    std::string name;
    TagWriter(name, model.format).string(9, "$HANDSEED");
    std::string value;
    TagWriter(value, model.format).string(5, seed);
    // The name tag and the value tag are appended back to back, so the value span begins exactly
    // where the name span ends. The header entry covers only the value, while newHeaderVars keeps
    // the name span together with the header index.
    const std::uint32_t nameBegin = appendEdits(model, name);
    const std::uint32_t valueBegin = appendEdits(model, value);
    model.header.push_back(
        HeaderVar{"$HANDSEED", Span{valueBegin, static_cast<std::uint32_t>(model.edits.size()), 0, Buffer::Edits}});
    model.newHeaderVars.emplace_back(Span{nameBegin, valueBegin, 0, Buffer::Edits},
                                     static_cast<std::uint32_t>(model.header.size() - 1));
    // One insertion entry at the end of the header makes the writer emit every new variable there.
    // try_emplace keeps it from being added twice.
    model.replacements.try_emplace({model.headerEnd, 0}, Replacement{model.headerEnd, ObjectKind::NewHeaderVar, 0});
}

bool usesSubclasses(const Drawing::Model& model)
{
    // Version codes are compared as strings; "AC1009" sorts before "AC1012" and gets no subclass
    // markers or owner tags.
    return model.version >= "AC1012";
}

// $CLAYER as written when the LAYER table has it, else "0".
std::string currentLayer(const Drawing::Model& model)
{
    if (const HeaderVar* var = model.findHeader("$CLAYER")) {
        const std::string_view raw = firstValue(model, *var);
        // The check decodes the raw value to look it up, but the raw bytes are what get returned,
        // so they can be written back as they stand.
        if (model.layerIndex.contains(model.codec->decode(raw))) {
            return std::string(raw);
        }
    }
    return "0";
}

// $CECOLOR: 256 BYLAYER (also when absent or not a colour number), 0 BYBLOCK, or 1 to 255.
int currentColour(const Drawing::Model& model)
{
    const HeaderVar* var = model.findHeader("$CECOLOR");
    if (var == nullptr) {
        return 256;
    }
    TagReader reader = model.reader(var->value);
    Tag tag;
    try {
        if (reader.next(tag)) {
            const std::int64_t colour = reader.integer(tag);
            // Numbers outside 0 to 256 fall back to BYLAYER; for example 7 stays 7, while 300 and
            // -3 become 256.
            return colour >= 0 && colour <= 256 ? static_cast<int>(colour) : 256;
        }
    } catch (const DxfError&) {
        // a malformed value: BYLAYER
    }
    return 256;
}

// $TEXTSTYLE as written when the STYLE table has it; empty otherwise (STANDARD).
std::string_view currentTextStyle(const Drawing::Model& model)
{
    if (const HeaderVar* var = model.findHeader("$TEXTSTYLE")) {
        const std::string_view raw = firstValue(model, *var);
        const FoldEqual equal;
        for (const std::string_view style : model.textStyles) {
            // Style names match without regard to case, and the header's own spelling is returned.
            if (equal(style, raw)) {
                return raw;
            }
        }
    }
    return {};
}

// The tags every added entity starts with: on the current layer, in the current colour.
void beginEntity(const Drawing::Model& model, TagWriter& writer, std::string_view type,
                 std::optional<std::uint64_t> handle, std::optional<std::uint64_t> owner, std::string_view layer)
{
    writer.string(0, type);
    if (handle) {
        writer.handle(5, *handle);
    }
    // Owner (330) and AcDbEntity marker tags are written only for versions that use subclasses. An
    // explicit owner handle wins over the model-space owner, and no owner is written when neither
    // is known.
    if (usesSubclasses(model)) {
        if (owner) {
            writer.handle(330, *owner);
        } else if (!model.modelSpaceOwner.empty()) {
            writer.string(330, model.modelSpaceOwner);
        }
        writer.string(100, "AcDbEntity");
    }
    writer.string(8, layer);
    // BYLAYER is the default, so a colour tag is written only for other colours.
    if (const int colour = currentColour(model); colour != 256) {
        writer.integer(62, colour);
    }
}

// One value for setValues. done marks it as written, so each value ends up in exactly one tag,
// either replaced or inserted.
struct NewValue {
    int code = 0;
    double real = 0.0;
    std::int64_t integer = 0;
    bool isReal = false;
    bool done = false;

    void write(TagWriter& writer) const
    {
        if (isReal) {
            writer.real(code, real);
        } else {
            writer.integer(code, integer);
        }
    }
    void replace(TagWriter& writer, std::string_view source, const Tag& tag) const
    {
        if (isReal) {
            writer.replaceReal(source, tag, real);
        } else {
            writer.replaceInteger(source, tag, integer);
        }
    }
};

NewValue realValue(int code, double value)
{
    // Rejecting NaN and infinity here means every real set through setValues is finite, including
    // rotations and width factors.
    if (!std::isfinite(value)) {
        throw Error("a value for group code " + std::to_string(code) + " must be a finite number");
    }
    return {code, value, 0, true, false};
}

NewValue integerValue(int code, std::int64_t value)
{
    return {code, 0.0, value, false, false};
}

// Sets values of an entity's own tags (not of its attributes or vertices). A value whose tag is
// missing is inserted before the first tag of code `before` (0: where the entity's own tags
// end); for TEXT, before its second AcDbText subclass marker unless the code is 73.
void setValues(Drawing::Model& model, std::size_t entity, std::vector<NewValue> values, int before)
{
    const EntityRecord& record = model.entityAt(entity);
    const bool text = record.kind == EntityKind::Text;
    int textMarkers = 0;
    // Writes every value not yet written. With lateToo false, a TEXT entity's code 73 is held
    // back.
    const auto flush = [&](TagWriter& writer, bool lateToo) {
        for (NewValue& value : values) {
            if (!value.done && (lateToo || !text || value.code != 73)) {
                value.write(writer);
                value.done = true;
            }
        }
    };
    std::string bytes =
        rewrite(model, record.span(),
                [&](const Tag& tag, int sub, TagWriter& writer, std::string_view source, const TagReader&) {
                    // The first sub-entity starts here, so the entity's own tags have ended and
                    // any missing values are written before it.
                    if (sub == 1 && tag.code == 0) {
                        flush(writer, true);
                        return false;
                    }
                    // Tags of attributes, vertices and the SEQEND are never changed.
                    if (sub != 0) {
                        return false;
                    }
                    // At a TEXT entity's second AcDbText marker, missing values other than 73 go
                    // before it and 73 stays for after it. For example, a missing 72 lands before
                    // the marker.
                    if (text && tag.code == 100 && tag.value == "AcDbText" && ++textMarkers == 2) {
                        flush(writer, false);
                    }
                    // A missing value is inserted before the first tag with the `before` code. For
                    // an LWPOLYLINE with before 10, a missing 70 goes ahead of the first vertex.
                    if (before != 0 && tag.code == before) {
                        flush(writer, true);
                    }
                    for (NewValue& value : values) {
                        // Only the first tag with a value's code is replaced; later tags with the
                        // same code are copied unchanged.
                        if (!value.done && value.code == tag.code) {
                            value.replace(writer, source, tag);
                            value.done = true;
                            return true;
                        }
                    }
                    return false;
                });
    TagWriter writer(bytes, model.format);
    // Values still unwritten after the whole span, such as a TEXT's 73 or any value of an entity
    // with no sub-entities, are appended at the end.
    flush(writer, true);
    commitEntity(model, entity, bytes);
}

// Which coordinate tags of an entity a move shifts: 1 x, 2 y, 0 none.
int shiftedAxis(EntityKind kind, std::string_view sub, bool embedded, int code)
{
    // Codes 10 to 18 hold x and 20 to 28 hold y. Codes in the 30s are never shifted, since a move
    // is only in x and y.
    const bool x = code >= 10 && code <= 18;
    const bool y = code >= 20 && code <= 28;
    if (!x && !y) {
        return 0;
    }
    // The last digit picks the point; for example code 13 is point 3 and, being x, gives axis 1.
    const int point = code % 10;
    const int axis = x ? 1 : 2;
    if (sub == "ATTRIB") {
        // An attribute's alignment point (11, 21) is shifted only outside an embedded object,
        // which starts at a code-101 tag.
        return point == 0 || (point == 1 && !embedded) ? axis : 0;
    }
    if (sub == "VERTEX") {
        return point == 0 ? axis : 0;
    }
    if (sub == "SEQEND") {
        return 0;
    }
    switch (kind) {
    case EntityKind::Line:
    case EntityKind::Spline:
        // For a LINE, 10 and 11 are its two ends; for a SPLINE they are its repeated control and
        // fit points.
        return point <= 1 ? axis : 0;
    case EntityKind::Text:
    case EntityKind::Attdef:
        return point == 0 || (point == 1 && !embedded) ? axis : 0;
    case EntityKind::Solid:
    case EntityKind::Trace:
    case EntityKind::Face3d:
        // These kinds shift their four corners, 10 to 13.
        return point <= 3 ? axis : 0;
    case EntityKind::Point:
    case EntityKind::Arc:
    case EntityKind::Circle:
    case EntityKind::Ellipse:
    case EntityKind::LwPolyline:
    case EntityKind::MText:
    case EntityKind::Insert:
        // Only the first point shifts, such as a circle's centre or each LWPOLYLINE vertex. An
        // MTEXT's 11 is not shifted.
        return point == 0 ? axis : 0;
    default:
        return 0;
    }
}

} // namespace

void Drawing::setLayerLocked(std::size_t index, bool locked)
{
    Model& model = *m_;
    Layer& layer = model.layerAt(index);
    // Bit 4 is the lock bit, and other bits are kept; for example flags 1 become 5 when locking,
    // and 5 become 1 when unlocking.
    const int flags = locked ? (layer.flags | 4) : (layer.flags & ~4);
    if (flags == layer.flags) {
        return;
    }
    Span& span = model.layerSpans[index];
    bool hasFlags = false;
    {
        TagReader reader = model.reader(span);
        Tag tag;
        reader.next(tag);
        // Looks only at the layer's own tags, up to the next code-0 tag, for an existing flags
        // tag.
        while (reader.next(tag) && tag.code != 0) {
            hasFlags = hasFlags || tag.code == 70;
        }
    }
    bool done = false;
    const std::string bytes =
        rewrite(model, span, [&](const Tag& tag, int, TagWriter& writer, std::string_view source, const TagReader&) {
            if (done) {
                return false;
            }
            // The first 70 is replaced. When there is none, a 70 is inserted right after the name
            // tag (code 2). done stops any later tag from being touched.
            if (tag.code == 70) {
                writer.replaceInteger(source, tag, flags);
                done = true;
                return true;
            }
            if (tag.code == 2 && !hasFlags) {
                writer.copy(source, tag);
                writer.integer(70, flags);
                done = true;
                return true;
            }
            return false;
        });
    commitSpan(model, span, ObjectKind::Layer, index, bytes);
    // The cached flags change only after the commit succeeds.
    layer.flags = flags;
}

void Drawing::setAttributeValue(std::size_t entity, std::size_t attributeIndex, std::string_view text)
{
    Model& model = *m_;
    const EntityRecord& record = requireKind(model, entity, {EntityKind::Insert}, "hold attributes");
    // attributeIndex counts from 0, while the attribute sub-entities are numbered from 1 in
    // rewrite, hence target = attributeIndex + 1.
    if (attributeIndex >= record.attribCount) {
        throw DxfError(model.file, 0, -1,
                       UserText(USER_TEXT("torvane", "no attribute %1 of entity %2"), attributeIndex, entity));
    }
    const std::string value = cleanValue(text);
    // An unchanged value returns early, so no commit happens and the revision stays the same.
    if (attributeValue(entity, attributeIndex) == value) {
        return;
    }
    const std::string encoded = model.codec->encode(value);
    const int target = static_cast<int>(attributeIndex) + 1;
    bool done = false;
    std::string bytes =
        rewrite(model, record.span(),
                [&](const Tag& tag, int sub, TagWriter& writer, std::string_view source, const TagReader&) {
                    if (done) {
                        return false;
                    }
                    if (sub == target && tag.code == 1) {
                        writer.replaceString(source, tag, encoded);
                        done = true;
                        return true;
                    }
                    // Reaching the next sub-entity without having met a value tag means the target
                    // attribute lacked one. The new tag is written before the next sub-entity's
                    // code-0 tag is copied.
                    if (sub == target + 1) {
                        // The attribute had no value tag: give it one at its end.
                        writer.string(1, encoded);
                        done = true;
                    }
                    return false;
                });
    // The span ended while still inside the target attribute, so the value tag goes at the very
    // end.
    if (!done) {
        TagWriter(bytes, model.format).string(1, encoded);
    }
    commitEntity(model, entity, bytes);
}

std::size_t Drawing::addLwPolyline(const std::vector<geom::Vec2>& points, bool closed)
{
    Model& model = *m_;
    if (points.empty()) {
        throw Error("a polyline needs at least one point");
    }
    for (const geom::Vec2& p : points) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
            throw Error("polyline points must be finite");
        }
    }
    const std::string layer = currentLayer(model);
    std::string bytes;
    TagWriter writer(bytes, model.format);
    // From AC1014 a lightweight polyline is written with its vertex count (90), closed bit (70),
    // constant width 0 (43) and one 10 point per vertex. Older versions get a POLYLINE with 66 =
    // 1, then VERTEX entities owned by the polyline's handle, then a SEQEND.
    if (model.version >= "AC1014") {
        beginEntity(model, writer, "LWPOLYLINE", takeHandle(model), std::nullopt, layer);
        writer.string(100, "AcDbPolyline");
        writer.integer(90, static_cast<std::int64_t>(points.size()));
        writer.integer(70, closed ? 1 : 0);
        writer.real(43, 0.0);
        for (const geom::Vec2& p : points) {
            writer.point(10, p.x, p.y);
        }
    } else {
        const auto handle = takeHandle(model);
        const bool subclasses = usesSubclasses(model);
        beginEntity(model, writer, "POLYLINE", handle, std::nullopt, layer);
        if (subclasses) {
            writer.string(100, "AcDb2dPolyline");
        }
        writer.integer(66, 1);
        writer.point(10, 0.0, 0.0, 0.0);
        writer.integer(70, closed ? 1 : 0);
        for (const geom::Vec2& p : points) {
            // Handles are taken in order: with next handle 100 and three points, the POLYLINE gets
            // 100, the vertices 101 to 103 and the SEQEND 104.
            beginEntity(model, writer, "VERTEX", takeHandle(model), handle, layer);
            if (subclasses) {
                writer.string(100, "AcDbVertex");
                writer.string(100, "AcDb2dVertex");
            }
            writer.point(10, p.x, p.y, 0.0);
        }
        beginEntity(model, writer, "SEQEND", takeHandle(model), handle, layer);
    }
    // The seed is rewritten after all handles are taken and before the entity is read back.
    updateHandseed(model);
    return commitEntity(model, std::nullopt, bytes);
}

void Drawing::setPolylineClosed(std::size_t entity, bool closed)
{
    Model& model = *m_;
    const EntityRecord& record =
        requireKind(model, entity, {EntityKind::LwPolyline, EntityKind::Polyline}, "be closed");
    int flags = 0;
    {
        TagReader reader = model.reader(record.span());
        Tag tag;
        reader.next(tag);
        // Only the polyline's own tags are scanned; the last 70 found wins, and a missing 70
        // counts as 0.
        while (reader.next(tag) && tag.code != 0) {
            if (tag.code == 70) {
                flags = static_cast<int>(reader.integer(tag));
            }
        }
    }
    // Bit 1 is the closed flag, and other bits are kept; for example flags 8 become 9 when
    // closing.
    const int wanted = closed ? (flags | 1) : (flags & ~1);
    if (wanted != flags) {
        // For an LWPOLYLINE a missing 70 is inserted before the first vertex (code 10). For a
        // POLYLINE it goes where its own tags end, ahead of the first VERTEX.
        setValues(model, entity, {integerValue(70, wanted)}, record.kind == EntityKind::LwPolyline ? 10 : 0);
    }
}

std::size_t Drawing::copyEntity(std::size_t entity, double dx, double dy)
{
    Model& model = *m_;
    if (!std::isfinite(dx) || !std::isfinite(dy)) {
        throw Error("a copy must be moved by a finite distance");
    }
    // Held by value, since commitEntity appends to model.entities, which can reallocate the
    // vector.
    const EntityRecord source =
        requireKind(model, entity,
                    {EntityKind::Line, EntityKind::Arc, EntityKind::Circle, EntityKind::Ellipse, EntityKind::LwPolyline,
                     EntityKind::Polyline, EntityKind::Solid, EntityKind::Trace, EntityKind::Face3d, EntityKind::Spline,
                     EntityKind::Point, EntityKind::Text, EntityKind::MText, EntityKind::Attdef, EntityKind::Insert},
                    "be copied");
    // First look: each part's extrusion, the polyline's flags, the entity's own handle.
    std::vector<Vec3> extrusions;
    int polylineFlags = 0;
    std::string oldHandle;
    {
        TagReader reader = model.reader(source.span());
        Tag tag;
        // One extrusion is kept per code-0 tag, so its index equals rewrite's sub. Each starts as
        // (0, 0, 1) until that part's 210/220/230 tags set it. The flags and the handle are read
        // only from the entity's own tags.
        while (reader.next(tag)) {
            if (tag.code == 0) {
                extrusions.push_back({0.0, 0.0, 1.0});
            } else if (tag.code >= 210 && tag.code <= 230 && tag.code % 10 == 0 && !extrusions.empty()) {
                setCoordinate(extrusions.back(), tag.code, 210, reader.real(tag));
            } else if (extrusions.size() == 1 && tag.code == 70 && source.kind == EntityKind::Polyline) {
                polylineFlags = static_cast<int>(reader.integer(tag));
            } else if (extrusions.size() == 1 && tag.code == 5 && oldHandle.empty()) {
                oldHandle = std::string(tag.value);
            }
        }
    }
    // In DXF, flags 8, 16 and 64 mark 3D polylines, polygon meshes and polyface meshes, whose
    // vertices are in world coordinates.
    const bool planarPolyline = (polylineFlags & (8 | 16 | 64)) == 0;
    // These kinds store their points in world coordinates; the others are in the coordinate system
    // given by their extrusion.
    const bool worldCoordinates = source.kind == EntityKind::Line || source.kind == EntityKind::Point ||
                                  source.kind == EntityKind::Ellipse || source.kind == EntityKind::Face3d ||
                                  source.kind == EntityKind::Spline || source.kind == EntityKind::MText;

    std::optional<std::uint64_t> newHandle;
    std::string_view subType;
    bool embedded = false;
    bool dropping = false;
    const std::string bytes =
        rewrite(model, source.span(),
                [&](const Tag& tag, int sub, TagWriter& writer, std::string_view bytesIn, const TagReader& reader) {
                    // Everything up to and including the closing 102 "}" tag is skipped.
                    if (dropping) {
                        dropping = !(tag.code == 102 && tag.value.starts_with("}"));
                        return true;
                    }
                    if (tag.code == 0) {
                        // The main entity gets an empty subtype, so shiftedAxis decides by its
                        // kind.
                        subType = sub == 0 ? std::string_view() : tag.value;
                        embedded = false;
                        return false;
                    }
                    if (tag.code == 102 &&
                        (tag.value.starts_with("{ACAD_REACTORS") || tag.value.starts_with("{ACAD_XDICTIONARY"))) {
                        // Reactors and extension dictionaries belong to the original.
                        dropping = true;
                        return true;
                    }
                    if (tag.code == 101) {
                        embedded = true;
                    }
                    // Every handle in the copy, the main entity's and each sub-entity's, gets a
                    // fresh one. In a drawing without handles the tag is copied as it stands.
                    if (tag.code == 5) {
                        const auto handle = takeHandle(model);
                        if (!handle) {
                            return false;
                        }
                        if (sub == 0) {
                            newHandle = handle;
                        }
                        writer.replaceString(bytesIn, tag, formatHandle(*handle));
                        return true;
                    }
                    // Sub-entities that pointed to the original entity are made to point to the
                    // copy. The main entity's 5 comes first in the span, so newHandle is already
                    // set when they are reached.
                    if (tag.code == 330 && sub > 0 && newHandle && tag.value == oldHandle) {
                        writer.replaceString(bytesIn, tag, formatHandle(*newHandle));
                        return true;
                    }
                    const int axis = shiftedAxis(source.kind, subType, embedded, tag.code);
                    if (axis == 0) {
                        return false;
                    }
                    // Vertices of planar polylines and all non-world kinds move by the offset
                    // turned into that part's own coordinate system. For example, a LINE with 10 =
                    // 2 moved by dx 5 gets 10 = 7.
                    const bool world = sub == 0 ? worldCoordinates : (subType == "VERTEX" && !planarPolyline);
                    const Vec3 delta = world ? Vec3{dx, dy, 0.0}
                                             : worldToOcsDirection(extrusions[static_cast<std::size_t>(sub)], dx, dy);
                    writer.replaceReal(bytesIn, tag, reader.real(tag) + (axis == 1 ? delta.x : delta.y));
                    return true;
                });
    // The seed is updated once, after every handle of the copy has been taken.
    updateHandseed(model);
    return commitEntity(model, std::nullopt, bytes);
}

std::size_t Drawing::addText(std::string_view text, const Vec3& insertion, double height)
{
    Model& model = *m_;
    if (!std::isfinite(insertion.x) || !std::isfinite(insertion.y) || !std::isfinite(insertion.z) ||
        !std::isfinite(height)) {
        throw Error("a text needs a finite insertion point and height");
    }
    const bool subclasses = usesSubclasses(model);
    std::string bytes;
    TagWriter writer(bytes, model.format);
    // The tag order matches what setValues expects of TEXT: the first AcDbText marker comes before
    // the insertion point, and the second comes before 73.
    beginEntity(model, writer, "TEXT", takeHandle(model), std::nullopt, currentLayer(model));
    if (subclasses) {
        writer.string(100, "AcDbText");
    }
    writer.point(10, insertion.x, insertion.y, insertion.z);
    writer.real(40, height);
    writer.string(1, model.codec->encode(cleanValue(text)));
    // Rotation 0 degrees and width factor 1.
    writer.real(50, 0.0);
    writer.real(41, 1.0);
    // A style tag is written only when $TEXTSTYLE names a style the drawing has.
    if (const std::string_view style = currentTextStyle(model); !style.empty()) {
        writer.string(7, style);
    }
    writer.integer(72, 0);
    // The alignment point starts at the insertion point, and both alignments are 0.
    writer.point(11, insertion.x, insertion.y, insertion.z);
    if (subclasses) {
        writer.string(100, "AcDbText");
    }
    writer.integer(73, 0);
    updateHandseed(model);
    return commitEntity(model, std::nullopt, bytes);
}

void Drawing::setTextHorizontalAlignment(std::size_t entity, int horizontal)
{
    requireKind(*m_, entity, {EntityKind::Text}, "take a text alignment");
    // Only 0 to 5 is accepted.
    if (horizontal < 0 || horizontal > 5) {
        throw Error("horizontal alignment " + std::to_string(horizontal) + " is not 0 to 5");
    }
    // A missing 72 is inserted before the second AcDbText marker by setValues' TEXT rule.
    setValues(*m_, entity, {integerValue(72, horizontal)}, 0);
}

void Drawing::setTextVerticalAlignment(std::size_t entity, int vertical)
{
    requireKind(*m_, entity, {EntityKind::Text}, "take a text alignment");
    // Only 0 to 3 is accepted.
    if (vertical < 0 || vertical > 3) {
        throw Error("vertical alignment " + std::to_string(vertical) + " is not 0 to 3");
    }
    // A missing 73 goes after the second AcDbText marker, at the end of the entity's own tags.
    setValues(*m_, entity, {integerValue(73, vertical)}, 0);
}

void Drawing::setTextAlignmentPoint(std::size_t entity, const Vec3& point)
{
    requireKind(*m_, entity, {EntityKind::Text}, "take an alignment point");
    // The three coordinates are set together as 11, 21 and 31, and realValue rejects any that are
    // not finite.
    setValues(*m_, entity, {realValue(11, point.x), realValue(21, point.y), realValue(31, point.z)}, 0);
}

void Drawing::setTextRotation(std::size_t entity, double radians)
{
    requireKind(*m_, entity, {EntityKind::Text}, "take a text rotation");
    // The file stores degrees, so pi/2 radians are written as 90.
    setValues(*m_, entity, {realValue(50, radians * 180.0 / std::numbers::pi)}, 0);
}

void Drawing::setTextWidthFactor(std::size_t entity, double factor)
{
    requireKind(*m_, entity, {EntityKind::Text}, "take a width factor");
    // Only finiteness is checked here, by realValue.
    setValues(*m_, entity, {realValue(41, factor)}, 0);
}

} // namespace torvane::dxf
