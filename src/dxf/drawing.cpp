// Drawing's views: header variables, layers, entities and blocks, read from the model's records
// and, for typed views, from the object's tags.
#include "dxf/drawing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <stdexcept>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

#include "dxf/entities.h"
#include "dxf/model.h"
#include "shell/atomic_file.h"
#include "shell/error.h"

namespace torvane::dxf {
namespace {

using namespace detail;

const char* kindName(EntityKind kind) noexcept
{
    switch (kind) {
    case EntityKind::Line:
        return "a LINE";
    case EntityKind::Insert:
        return "an INSERT";
    case EntityKind::Text:
        return "a TEXT";
    default:
        return "of another kind";
    }
}

// Reads one object's tags from its span into a parser.
template <class Parser> EntityCommon readObject(const Drawing::Model& model, const Span& span, Parser& parser)
{
    TagReader reader = model.reader(span);
    Tag tag;
    EntityCommon common;
    if (reader.next(tag)) {
        readParsed(reader, tag, common, parser);
    }
    return common;
}

// The largest drawing read: offsets into it are 32-bit.
constexpr std::uintmax_t kMaxDrawingBytes = std::numeric_limits<std::uint32_t>::max() - 1;

// The file's bytes, read in one go into a buffer that asks for huge pages, and the state of the
// file they come from. Only a regular file is read here; anything else (a FIFO, a device, a file
// too large) is left to readRegularFile, which reads the file again within the limit or reports
// it with the file's name.
std::string readDrawingBytes(const std::filesystem::path& path, FileState& state)
{
    // The lambda captures `state` by reference, so readRegularFile fills the same FileState the
    // caller passed in; each failure path below ends by calling it.
    const auto fallback = [&] { return readRegularFile(path, kMaxDrawingBytes, &state); };
#ifdef _WIN32
    return fallback();
#else
    // O_NONBLOCK keeps the open of a FIFO from waiting for a writer, and O_NOCTTY keeps a terminal
    // device from becoming the controlling terminal. Any open failure is left to the fallback,
    // which reports it with the file's name.
    const int file = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (file < 0)
        return fallback();
    struct stat status {};
    // An empty file also fails `st_size <= 0` and goes to the fallback, as do non-regular files
    // and files over kMaxDrawingBytes.
    if (::fstat(file, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size <= 0 ||
        static_cast<std::uintmax_t>(status.st_size) > kMaxDrawingBytes) {
        ::close(file);
        return fallback();
    }
    const auto size = static_cast<std::size_t>(status.st_size);
    std::string bytes;
    // The reservation is sized exactly to the file, so the huge-page advice covers the buffer that
    // the bytes are read into.
    bytes.reserve(size);
    adviseHugePages(bytes.data(), bytes.capacity());
    // Every byte is written below; a document keeps its bytes, so these pages are fresh ones.
    populatePages(bytes.data(), size);
    bytes.resize(size);
    std::size_t done = 0;
    // A read interrupted by a signal is retried. An error or an early end of file leaves `done`
    // below `size`, and `whole` then sends the read to the fallback.
    while (done < size) {
        const ssize_t count = ::read(file, bytes.data() + done, size - done);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        done += static_cast<std::size_t>(count);
    }
    char more = 0;
    // A one-byte read past the size seen by fstat must return 0. If the file grew after fstat, or
    // the read fails, the bytes are not taken as the whole file.
    const bool whole = done == size && ::read(file, &more, 1) == 0;
    ::close(file);
    if (!whole)
        return fallback();
    // The modification time is kept in nanoseconds. For example, 5 s and 250 ns give 5000000250.
    // Device, inode, size and the hash of the bytes complete the identity that changedOnDisk
    // compares later.
    state = {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino), size,
             static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec, hashBytes(bytes)};
    return bytes;
#endif
}

} // namespace

Drawing::Drawing(std::unique_ptr<Model> model) : m_(std::move(model))
{
    // The variables the model answers from are converted once now, so a malformed one is a
    // load error with its line rather than a later surprise.
    limMin();
    // Each result is discarded. These calls are made only so that headerValue reads and converts
    // these variables while the drawing is still being built.
    limMax();
    dimScale();
}

Drawing::~Drawing() = default;

std::unique_ptr<Drawing> Drawing::readFile(const std::filesystem::path& path, LoadFindings* findings)
{
    FileState state;
    // The bytes are read, and `state` is filled, before loadModel receives them. That is why
    // `state` is already complete when it is stored two lines down.
    auto model = loadModel(readDrawingBytes(path, state), path.string());
    model->path = path;
    model->fileState = state;
    model->fileName = path.filename().string();
    if (findings) {
        // The audit runs only when the caller asks for findings, so a plain load pays nothing for
        // it.
        auditModel(*model, *findings);
    }
    // The constructor is private, so std::make_unique cannot reach it and `new` is wrapped
    // directly.
    return std::unique_ptr<Drawing>(new Drawing(std::move(model)));
}

std::unique_ptr<Drawing> Drawing::readBytes(std::string bytes, std::string displayName, LoadFindings* findings)
{
    // No path or FileState is recorded, so fileState stays nullopt and changedOnDisk returns false
    // until the first save.
    auto model = loadModel(std::move(bytes), displayName);
    model->fileName = std::move(displayName);
    if (findings) {
        auditModel(*model, *findings);
    }
    return std::unique_ptr<Drawing>(new Drawing(std::move(model)));
}

const std::string& Drawing::fileName() const noexcept
{
    return m_->fileName;
}

const std::filesystem::path& Drawing::path() const noexcept
{
    return m_->path;
}

DxfFormat Drawing::format() const noexcept
{
    return m_->format.binary ? DxfFormat::Binary : DxfFormat::Ascii;
}

const std::string& Drawing::version() const noexcept
{
    return m_->version;
}

const std::string& Drawing::codePageName() const noexcept
{
    return m_->codePageName;
}

const std::string& Drawing::encoding() const noexcept
{
    return m_->codec->encoding();
}

bool Drawing::unicode() const noexcept
{
    return m_->unicode();
}

bool Drawing::modified() const noexcept
{
    return m_->modified;
}

std::uint64_t Drawing::revision() const noexcept
{
    return m_->revision;
}

std::vector<EntityChange> Drawing::boundsChangesSince(std::uint64_t revision) const
{
    const auto& changes = m_->entityChanges;
    // partition_point needs entityChanges to be ordered by revision. The result is every change
    // after the given revision. For example, revisions 3, 5, 5, 8 asked since 5 give only the
    // change at 8.
    auto first = std::partition_point(changes.begin(), changes.end(),
                                      [revision](const EntityChange& c) { return c.revision <= revision; });
    return {first, changes.end()};
}

const std::optional<FileState>& Drawing::fileState() const noexcept
{
    return m_->fileState;
}

bool Drawing::changedOnDisk() const
{
    // A drawing with no recorded FileState (read from bytes, never saved) is never reported as
    // changed.
    return m_->fileState && fileChangedSince(m_->path, *m_->fileState);
}

FileReplacement Drawing::prepareSave(const std::filesystem::path& path, bool overwriteReadOnly, bool replaceChanged,
                                     UserText readOnlyHint) const
{
    AtomicWriteOptions options;
    options.keepBackup = true;
    options.overwriteReadOnly = overwriteReadOnly;
    options.readOnlyHint = std::move(readOnlyHint);
    // The whole drawing is serialized here only to learn its size; finishSave serializes it again
    // for the actual write.
    options.newBytes = writeBytes().size();
    // The expected FileState is set only when saving over the drawing's own file without
    // replaceChanged. That lets the replacement refuse a file that changed since it was read or
    // saved.
    if (!replaceChanged && path == m_->path)
        options.expected = m_->fileState;
    return FileReplacement(path, std::move(options));
}

Warnings Drawing::finishSave(FileReplacement& replacement)
{
    FileState written;
    // If commit throws, the model's path, name and state below stay as they were and the drawing
    // stays modified.
    Warnings warnings = replacement.commit(writeBytes(), &written);
    const std::filesystem::path& path = replacement.target();
    m_->path = path;
    m_->fileName = path.filename().string();
    m_->file = path.string();
    m_->fileState = written;
    m_->modified = false;
    return warnings;
}

Warnings Drawing::save(const std::filesystem::path& path, bool overwriteReadOnly, bool replaceChanged)
{
    FileReplacement replacement = prepareSave(path, overwriteReadOnly, replaceChanged);
    return finishSave(replacement);
}

// --- Header --------------------------------------------------------------------------------------

std::optional<HeaderValue> Drawing::headerValue(std::string_view name) const
{
    // A missing '$' is added, so "LIMMIN" and "$LIMMIN" look up the same key.
    const std::string key = name.starts_with('$') ? std::string(name) : "$" + std::string(name);
    const HeaderVar* var = m_->findHeader(key);
    if (!var) {
        return std::nullopt;
    }
    TagReader reader = m_->reader(var->value);
    Tag tag;
    // A variable present with no value tag reads as absent rather than as an error.
    if (!reader.next(tag)) {
        return std::nullopt;
    }
    // Codes 10 to 18 start a point. Its coordinates come at base, base+10 and base+20; for base 10
    // those are codes 10, 20 and 30. Tags with other codes in the value are skipped, and a missing
    // z stays 0.
    if (tag.code >= 10 && tag.code <= 18) {
        const int base = tag.code;
        Vec3 point;
        do {
            if (tag.code == base || tag.code == base + 10 || tag.code == base + 20) {
                setCoordinate(point, tag.code, base, reader.real(tag));
            }
        } while (reader.next(tag));
        return point;
    }
    // Integer-typed and boolean codes all become int64. Any code not typed as real or integer is
    // decoded as text through the drawing's codec.
    switch (valueType(tag.code)) {
    case ValueType::Real:
        return reader.real(tag);
    case ValueType::Int16:
    case ValueType::Int32:
    case ValueType::Int64:
    case ValueType::Bool:
        return reader.integer(tag);
    default:
        return m_->codec->decode(reader.string(tag));
    }
}

Vec3 Drawing::limMin() const
{
    const auto value = headerValue("$LIMMIN");
    // A value that is absent, or present but not a point, gives the origin.
    return value && std::holds_alternative<Vec3>(*value) ? std::get<Vec3>(*value) : Vec3{};
}

Vec3 Drawing::limMax() const
{
    if (const auto value = headerValue("$LIMMAX"); value && std::holds_alternative<Vec3>(*value)) {
        return std::get<Vec3>(*value);
    }
    const auto measurement = headerValue("$MEASUREMENT");
    // Only an integer $MEASUREMENT equal to 1 selects the metric default of 420 x 297; anything
    // else, including absence, gives 12 x 9.
    const bool metric =
        measurement && std::holds_alternative<std::int64_t>(*measurement) && std::get<std::int64_t>(*measurement) == 1;
    return metric ? Vec3{420.0, 297.0, 0.0} : Vec3{12.0, 9.0, 0.0};
}

double Drawing::dimScale() const
{
    const auto value = headerValue("$DIMSCALE");
    // An integer $DIMSCALE is accepted as well; for example, 2 gives 2.0. A string value falls
    // through to the default of 1.0.
    if (value && std::holds_alternative<double>(*value)) {
        return std::get<double>(*value);
    }
    if (value && std::holds_alternative<std::int64_t>(*value)) {
        return static_cast<double>(std::get<std::int64_t>(*value));
    }
    return 1.0;
}

std::pair<double, double> Drawing::screenSize() const
{
    constexpr double height = 1080.0;
    const double aspect = m_->activeViewAspect;
    // An aspect of 1.5 gives a width of round(1080 × 1.5) = 1620. A zero, negative or implausibly
    // large aspect (100 or more) gives 1920.
    if (aspect > 0.0 && aspect < 100.0) {
        return {std::round(height * aspect), height};
    }
    return {1920.0, height};
}

// --- Layers --------------------------------------------------------------------------------------

std::size_t Drawing::layerCount() const noexcept
{
    return m_->layers.size();
}

const Layer& Drawing::layer(std::size_t index) const
{
    return m_->layerAt(index);
}

std::optional<std::size_t> Drawing::findLayer(std::string_view name) const
{
    if (const auto found = m_->layerIndex.find(std::string(name)); found != m_->layerIndex.end()) {
        return found->second;
    }
    return std::nullopt;
}

// --- Entities ------------------------------------------------------------------------------------

std::size_t Drawing::entityCount() const noexcept
{
    return m_->entities.size();
}

EntityKind Drawing::entityKind(std::size_t entity) const
{
    return m_->entityAt(entity).kind;
}

const std::string& Drawing::entityType(std::size_t entity) const
{
    return m_->types[m_->entityAt(entity).type];
}

std::uint32_t Drawing::entityTypeId(std::size_t entity) const
{
    return m_->entityAt(entity).type;
}

std::string Drawing::entityHandle(std::size_t entity) const
{
    TagReader reader = m_->reader(m_->entityAt(entity).span());
    Tag tag;
    // The first tag read is the entity's type tag (code 0). The loop then stops at the next code
    // 0, where the following object begins, so only this entity's group 5 is found.
    reader.next(tag);
    while (reader.next(tag) && tag.code != 0) {
        if (tag.code == 5) {
            return std::string(reader.string(tag));
        }
    }
    return {};
}

const std::string& Drawing::entityLayer(std::size_t entity) const
{
    return m_->names[m_->entityAt(entity).layer].utf8;
}

std::optional<std::size_t> Drawing::entityLayerIndex(std::size_t entity) const
{
    const std::int64_t layer = m_->names[m_->entityAt(entity).layer].layer;
    // A negative layer number in the name table means the layer has no LAYER record.
    return layer >= 0 ? std::optional<std::size_t>(static_cast<std::size_t>(layer)) : std::nullopt;
}

int Drawing::entityColour(std::size_t entity) const
{
    return m_->entityAt(entity).colour;
}

std::int64_t Drawing::entityLine(std::size_t entity) const
{
    return m_->entityAt(entity).line;
}

const geom::Box& Drawing::entityBounds(std::size_t entity) const
{
    return m_->entityAt(entity).bounds;
}

void Drawing::appendShape(std::size_t entity, geom::Shape& out) const
{
    const EntityRecord& record = m_->entityAt(entity);
    if (record.kind == EntityKind::Insert) {
        // From what loading kept, in the order the tags give it: attributes, then the block.
        const InsertValues& values = m_->inserts[record.slot];
        // When loading kept nothing for this insert, it falls through to entityShape like any
        // other entity.
        if (values.shape != InsertShape::NotKept) {
            for (std::uint32_t i = 0; i < record.attribCount; ++i) {
                const AttribRecord& attrib = m_->attribs[values.firstAttrib + i];
                if (attrib.drawn) {
                    out.quads.push_back(attrib.box);
                }
            }
            // Any other kept shape ends after the attributes without the block. record.block is
            // one more than the block index, because 0 means no block definition (see insert()).
            if (values.shape == InsertShape::AttributesAndBlock) {
                out.append(geom::transformed(m_->blockShape(record.block - 1), values.placement));
            }
            return;
        }
    }
    m_->entityShape(record, out, false);
}

[[noreturn]] static void wrongKind(const Drawing::Model& model, std::size_t entity, EntityKind kind)
{
    // For example: "entity 4 (CIRCLE) is not a LINE".
    throw Error("entity " + std::to_string(entity) + " (" + model.types[model.entities[entity].type] + ") is not " +
                kindName(kind));
}

// Asked for every line end and insertion point a scan reads: the error is built out of line so
// that this stays a few instructions.
static const EntityRecord& requireKind(const Drawing::Model& model, std::size_t entity, EntityKind kind)
{
    const EntityRecord& record = model.entityAt(entity);
    if (record.kind != kind) {
        wrongKind(model, entity, kind);
    }
    return record;
}

LineData Drawing::line(std::size_t entity) const
{
    return m_->lines[requireKind(*m_, entity, EntityKind::Line).slot];
}

InsertData Drawing::insert(std::size_t entity) const
{
    const EntityRecord& record = requireKind(*m_, entity, EntityKind::Insert);
    // The INSERT's tags are parsed again for the full view. The block name, block index and
    // attribute count are then taken from what loading kept rather than from the parse.
    InsertParser parser(EntityKind::Insert);
    readObject(*m_, record.span(), parser);
    InsertData data = parser.data;
    data.blockName = m_->names[m_->inserts[record.slot].blockName].utf8;
    // record.block is 1-based with 0 for an undefined block; in that case `data.block` stays
    // empty.
    if (record.block != 0) {
        data.block = record.block - 1;
    }
    data.attributeCount = record.attribCount;
    return data;
}

Vec3 Drawing::insertionPoint(std::size_t entity) const
{
    return m_->inserts[requireKind(*m_, entity, EntityKind::Insert).slot].insertion;
}

const std::string& Drawing::blockName(std::size_t entity) const
{
    return m_->names[m_->inserts[requireKind(*m_, entity, EntityKind::Insert).slot].blockName].utf8;
}

std::uint32_t Drawing::blockNameId(std::size_t entity) const
{
    return m_->inserts[requireKind(*m_, entity, EntityKind::Insert).slot].blockName;
}

std::size_t Drawing::attributeCount(std::size_t entity) const
{
    return requireKind(*m_, entity, EntityKind::Insert).attribCount;
}

static const AttribRecord& attribRecord(const Drawing::Model& model, std::size_t entity, std::size_t attributeIndex)
{
    const EntityRecord& record = requireKind(model, entity, EntityKind::Insert);
    if (attributeIndex >= record.attribCount) {
        throw DxfError(model.file, 0, -1,
                       UserText(USER_TEXT("torvane", "no attribute %1 of entity %2"), attributeIndex, entity));
    }
    return model.attribs[model.inserts[record.slot].firstAttrib + attributeIndex];
}

std::string Drawing::attributeTag(std::size_t entity, std::size_t attributeIndex) const
{
    const AttribRecord& attrib = attribRecord(*m_, entity, attributeIndex);
    // The tag is sliced from the byte range recorded at load and decoded, with no tag parsing.
    return m_->codec->decode(m_->bytes(attrib.buffer).substr(attrib.tagBegin, attrib.tagSize));
}

std::string Drawing::attributeValue(std::size_t entity, std::size_t attributeIndex) const
{
    const AttribRecord& attrib = attribRecord(*m_, entity, attributeIndex);
    return m_->codec->decode(m_->bytes(attrib.buffer).substr(attrib.valueBegin, attrib.valueSize));
}

AttributeData Drawing::attribute(std::size_t entity, std::size_t attributeIndex) const
{
    const AttribRecord& attrib = attribRecord(*m_, entity, attributeIndex);
    TextParser parser(EntityKind::Attdef);
    // A span is built from the attribute's own byte range and line so that readObject can parse
    // the ATTRIB like an entity.
    const EntityCommon common = readObject(*m_, {attrib.begin, attrib.end, attrib.line, attrib.buffer}, parser);
    AttributeData data;
    data.tag = m_->codec->decode(parser.attributeTag);
    data.value = m_->codec->decode(parser.value);
    // An attribute without group 8 is reported on layer "0".
    data.layer = common.hasLayer ? m_->codec->decode(common.layer) : "0";
    data.insertion = parser.data.insertion;
    data.height = parser.data.height;
    data.flags = parser.flags;
    data.line = attrib.line;
    return data;
}

TextData Drawing::text(std::size_t entity) const
{
    const EntityRecord& record = m_->entityAt(entity);
    if (record.kind == EntityKind::MText) {
        ParseScratch scratch;
        MTextParser parser(scratch);
        readObject(*m_, record.span(), parser);
        TextData data = parser.data;
        data.text = parser.contents(*m_->codec);
        // An attachment of 1 to 9 maps to a 0-based point, and any other value counts as 1. For
        // example, attachment 5 gives point 4, so horizontal is 1 and vertical is 3 - 1 = 2.
        // Attachment 1 gives horizontal 0 and vertical 3.
        const int point = parser.attachment >= 1 && parser.attachment <= 9 ? parser.attachment - 1 : 0;
        data.horizontal = point % 3;
        data.vertical = 3 - point / 3;
        return data;
    }
    // TEXT and ATTDEF pass. For any other kind, requireKind is asked for Text and throws.
    if (record.kind != EntityKind::Text && record.kind != EntityKind::Attdef) {
        requireKind(*m_, entity, EntityKind::Text);
    }
    TextParser parser(record.kind);
    readObject(*m_, record.span(), parser);
    TextData data = parser.data;
    data.text = m_->codec->decode(parser.value);
    return data;
}

std::string Drawing::mtextShown(std::size_t entity) const
{
    // Only MTEXT is accepted here, although text() would also take a TEXT or ATTDEF.
    requireKind(*m_, entity, EntityKind::MText);
    return detail::mtextPlain(text(entity).text);
}

// --- Blocks --------------------------------------------------------------------------------------

std::size_t Drawing::blockCount() const noexcept
{
    return m_->blocks.size();
}

const BlockData& Drawing::block(std::size_t index) const
{
    return m_->blockAt(index).data;
}

std::optional<std::size_t> Drawing::findBlock(std::string_view name) const
{
    if (const auto found = m_->blockIndex.find(std::string(name)); found != m_->blockIndex.end()) {
        return found->second;
    }
    return std::nullopt;
}

std::vector<ConstantAttribute> Drawing::constantAttributes(std::size_t index) const
{
    const BlockRecord& block = m_->blockAt(index);
    std::vector<ConstantAttribute> result;
    // A block's entities are stored contiguously in blockEntities from firstEntity. Only ATTDEFs
    // with flag bit 2 (constant) are collected.
    for (std::uint32_t i = 0; i < block.entityCount; ++i) {
        const EntityRecord& record = m_->blockEntities[block.firstEntity + i];
        if (record.kind != EntityKind::Attdef) {
            continue;
        }
        TextParser parser(EntityKind::Attdef);
        const EntityCommon common = readObject(*m_, record.span(), parser);
        if ((parser.flags & 2) == 0) {
            continue;
        }
        ConstantAttribute attribute;
        attribute.tag = m_->codec->decode(parser.attributeTag);
        attribute.value = m_->codec->decode(parser.value);
        attribute.layer = m_->names[record.layer].utf8;
        // The text box is drawn from the parsed values into the attribute's shape, and its bounds
        // become the extents.
        parser.draw(common, *m_->codec, parser.value, attribute.shape);
        attribute.extents = attribute.shape.bounds();
        attribute.line = record.line;
        result.push_back(std::move(attribute));
    }
    return result;
}

void Drawing::appendBlockShape(std::size_t block, geom::Shape& out) const
{
    // The result of blockAt is discarded; the call is made on the index before blockShape reads
    // it.
    m_->blockAt(block);
    out.append(m_->blockShape(block));
}

// A block that inserts itself draws only its own entities.
const geom::Box& Drawing::blockBounds(std::size_t block) const
{
    const detail::BlockRecord& record = m_->blockAt(block);
    // In any state other than Resolved, only the block's own entities' bounds are given.
    return record.state == detail::BlockState::Resolved ? record.bounds : record.ownBounds;
}

std::int64_t Drawing::blockPrimitiveCount(std::size_t block) const
{
    const detail::BlockRecord& record = m_->blockAt(block);
    // In any state other than Resolved, only the primitives of the block's own entities are
    // counted, as with blockBounds.
    return record.state == detail::BlockState::Resolved ? record.primitives : record.ownPrimitives;
}

std::int64_t Drawing::drawnPrimitiveCount() const noexcept
{
    return m_->drawnPrimitives;
}

} // namespace torvane::dxf
