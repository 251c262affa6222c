// Stages two to four of loading in one pass over the tags: sections, the header variables, the
// tables the model answers from (LAYER, VPORT, BLOCK_RECORD), the blocks and the model-space
// entities. Every other section, table, record and tag is passed over; the writer copies it.
#include <limits>

#include "dxf/entities.h"
#include "dxf/model.h"
#include "shell/code_page.h"

namespace torvane::dxf {
namespace {

using namespace detail;

constexpr std::string_view kUtf8Bom{"\xEF\xBB\xBF"};

std::string_view trimTrailingBlanks(std::string_view text) noexcept
{
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    return text;
}

// Holds the one pass over the tags: run() hands each section to its reader, which returns just
// past that section's ENDSEC. The last-layer and last-type fields each cache one lookup, so a run
// of entities with the same layer or type needs no map search.
class Loader {
public:
    explicit Loader(Drawing::Model& model) : m_(model) {}
    void run();

private:
    void detectFormat(std::uint32_t& start);
    // UTF-16 text and lines ended by CR alone read as one garbled tag: refused by name instead.
    void refuseUnreadableText(std::uint32_t start);
    void readHeader(TagReader& reader, const Tag& sectionTag);
    void readTables(TagReader& reader, const Tag& sectionTag);
    void readBlocks(TagReader& reader, const Tag& sectionTag);
    void readEntities(TagReader& reader, const Tag& sectionTag);
    void skipSection(TagReader& reader, const Tag& sectionTag, std::string_view name);
    // After the header (or without one): version, code page and the text codec.
    void setUpTexts();
    // The tag after a section's last object must be ENDSEC; anything else means it is missing.
    [[noreturn]] void missingEndsec(const TagReader& reader, const Tag& sectionTag, std::string_view name,
                                    const Tag* found);
    std::uint32_t layerName(std::string_view raw);
    void setType(const Tag& tag, EntityRecord& record);

    Drawing::Model& m_;
    // Indexes into m_.entities of model-space INSERTs whose block was not resolved when they were
    // read; resolveBlocks completes their bounds at the end of run().
    std::vector<std::uint32_t> pendingInserts_;
    std::string_view lastLayerRaw_;
    std::uint32_t lastLayer_ = 0;
    bool haveLastLayer_ = false;
    std::string_view lastType_;
    EntityRecord lastTypeRecord_;
    bool haveLastType_ = false;
};

void Loader::detectFormat(std::uint32_t& start)
{
    const std::string& data = m_.data;
    // Offsets and spans are held in 32 bits, so a file of 4 GiB or more cannot be addressed and is
    // refused before anything is read.
    if (data.size() >= std::numeric_limits<std::uint32_t>::max()) {
        m_.fail(0, -1, UserText(USER_TEXT("torvane", "drawings of 4 GiB and more are not supported")));
    }
    if (std::string_view(data).starts_with(kBinarySentinel)) {
        m_.format.binary = true;
        // The first tag follows the sentinel directly, so two zero bytes there are a two-byte code
        // 0 (giving 2), while a zero byte followed by the S of SECTION gives 1.
        start = static_cast<std::uint32_t>(kBinarySentinel.size());
        // The first tag is 0 SECTION: its code takes one byte in R12 files, two bytes later.
        m_.format.codeBytes = data.size() > start + 1 && data[start] == '\0' && data[start + 1] == '\0' ? 2 : 1;
        return;
    }
    // A UTF-8 byte order mark is stepped over; start then marks the first tag, and run() keeps it
    // as dataStart.
    start = std::string_view(data).starts_with(kUtf8Bom) ? static_cast<std::uint32_t>(kUtf8Bom.size()) : 0;
    refuseUnreadableText(start);
    const std::size_t newline = data.find('\n', start);
    // Line ends are judged from the first line only. The test newline > start keeps data[newline -
    // 1] from reading before the first tag when the text begins with an empty line.
    m_.format.crlf = newline != std::string::npos && newline > start && data[newline - 1] == '\r';
    // Codes are padded when the first code below 100 starts with a blank ("  0").
    std::size_t line = start;
    // Steps through up to eight code/value pairs, two lines per step. It stops at a code line that
    // is not blank, is under four characters and holds no digit 1 to 9, such as "  0" or "0". Its
    // first character then decides: "  0" gives true and "0" gives false. When no such line is
    // found, paddedCodes keeps the value it had.
    for (int tags = 0; tags < 8 && line < data.size(); ++tags) {
        const std::size_t end = data.find('\n', line);
        const std::string_view code(data.data() + line, (end == std::string::npos ? data.size() : end) - line);
        if (code.find_first_not_of(" \r") != std::string_view::npos && code.size() < 4 &&
            code.find_first_of("123456789") == std::string_view::npos) {
            m_.format.paddedCodes = code.front() == ' ';
            break;
        }
        // The value line is passed over by finding the newline after the code line's; a text that
        // ends inside a pair ends the scan.
        const std::size_t valueEnd = end == std::string::npos ? std::string::npos : data.find('\n', end + 1);
        line = valueEnd == std::string::npos ? data.size() : valueEnd + 1;
    }
}

void Loader::refuseUnreadableText(std::uint32_t start)
{
    const std::string_view data(m_.data);
    // Only the 64 bytes after start are searched for a NUL: text DXF holds none, while UTF-16 puts
    // a zero byte beside every ASCII character.
    const std::string_view head = data.substr(start, 64);
    if (data.starts_with("\xFF\xFE") || data.starts_with("\xFE\xFF") || head.find('\0') != std::string_view::npos) {
        m_.fail(1, -1,
                UserText(USER_TEXT("torvane",
                                   "the drawing is UTF-16 text; only ASCII (or UTF-8) and binary DXF files are read")));
    }
    const std::size_t newline = data.find('\n', start);
    const std::size_t cr = data.find('\r', start);
    // Only the first line end is checked. A CR before the first LF, or with no LF at all, is
    // refused unless its run of CRs ends at that LF. "0\r\nSECTION" passes (cr 1, first non-CR at
    // 2, the newline), and so does "0\r\r\n", while "0\rSECTION" is refused.
    if (cr != std::string_view::npos && cr < newline && data.find_first_not_of('\r', cr) != newline) {
        m_.fail(
            1, -1,
            UserText(USER_TEXT("torvane", "lines end in CR alone (classic Mac); only LF or CR LF line ends are read")));
    }
}

void Loader::run()
{
    std::uint32_t start = 0;
    detectFormat(start);
    m_.dataStart = start;
    TagReader reader(m_.data, start, static_cast<std::uint32_t>(m_.data.size()), m_.format, 1, m_.file);
    Tag tag;
    bool eof = false;
    // At the top level, 999 comments are passed over and every other tag must be 0 SECTION or 0
    // EOF. Each section reader returns only after its ENDSEC, so this loop sees only tags between
    // sections.
    while (reader.next(tag)) {
        if (tag.code == 999) {
            continue;
        }
        if (tag.code != 0) {
            reader.fail(tag, UserText(USER_TEXT("torvane", "expected 0 SECTION")));
        }
        // fileEnd is the EOF tag's offset; nothing after it is read.
        if (tag.value == "EOF") {
            m_.fileEnd = tag.begin;
            eof = true;
            break;
        }
        if (tag.value != "SECTION") {
            reader.fail(tag, UserText(USER_TEXT("torvane", "expected 0 SECTION, found 0 %1"), quoted(tag.value)));
        }
        const Tag sectionTag = tag;
        if (!reader.next(tag)) {
            reader.failAt(sectionTag.line, 0, UserText(USER_TEXT("torvane", "the file ends after 0 SECTION")));
        }
        if (tag.code != 2) {
            reader.fail(tag, UserText(USER_TEXT("torvane", "0 SECTION without its name")));
        }
        const std::string_view name = trimTrailingBlanks(tag.value);
        // Tables, blocks and entities decode names through the codec, which depends on $ACADVER
        // and $DWGCODEPAGE. A HEADER section sets it up at its own end, and the first other
        // section met without a codec gets the defaults here.
        if (name != "HEADER" && !m_.codec) {
            setUpTexts();
        }
        if (name == "HEADER") {
            readHeader(reader, sectionTag);
        } else if (name == "TABLES") {
            readTables(reader, sectionTag);
        } else if (name == "BLOCKS") {
            readBlocks(reader, sectionTag);
        } else if (name == "ENTITIES") {
            readEntities(reader, sectionTag);
        } else {
            skipSection(reader, sectionTag, name);
        }
    }
    // A file that runs out before 0 EOF is refused at the last line read.
    if (!eof) {
        reader.failAt(reader.line() - 1, -1, UserText(USER_TEXT("torvane", "the file ends without 0 EOF")));
    }
    // A file without sections still gets a codec here, so every loaded model has one.
    if (!m_.codec) {
        setUpTexts();
    }
    // Without an ENTITIES section, the EOF tag stands where one would go.
    if (!m_.hasEntitiesSection) {
        m_.entitiesEnd = m_.fileEnd;
    }
    // Done last, so that inserts read before their block was resolved (an ENTITIES section ahead
    // of BLOCKS, for example) get their bounds.
    m_.resolveBlocks(pendingInserts_);
}

void Loader::missingEndsec(const TagReader& reader, const Tag& sectionTag, std::string_view name, const Tag* found)
{
    // With a tag found in place of ENDSEC (a new SECTION, EOF or another object), the error names
    // that tag's line; without one the file ended, and the error names the last line read.
    if (found) {
        reader.fail(*found, UserText(USER_TEXT("torvane", "section %1 (line %2) is not closed by 0 ENDSEC"), name,
                                     sectionTag.line));
    }
    reader.failAt(reader.line() - 1, -1,
                  UserText(USER_TEXT("torvane", "section %1 (line %2) is not closed by 0 ENDSEC: the file ends"), name,
                           sectionTag.line));
}

void Loader::setUpTexts()
{
    // Only the first tag of each value is taken. A missing variable leaves the default version
    // "AC1009" or an empty code page name, and an unknown or empty code page falls back to CP1252.
    if (const HeaderVar* var = m_.findHeader("$ACADVER")) {
        TagReader reader = m_.reader(var->value);
        Tag tag;
        if (reader.next(tag)) {
            m_.version = std::string(tag.value);
        }
    }
    if (const HeaderVar* var = m_.findHeader("$DWGCODEPAGE")) {
        TagReader reader = m_.reader(var->value);
        Tag tag;
        if (reader.next(tag)) {
            m_.codePageName = std::string(tag.value);
        }
    }
    // The version must be read before the codec is built, because unicode() compares it as a
    // string: "AC1032" and "AC1021" give true, "AC1018" false.
    std::string encoding = codePageForDwgCodePage(m_.codePageName);
    if (encoding.empty()) {
        encoding = "CP1252";
    }
    m_.codec = std::make_unique<TextCodec>(m_.unicode(), encoding);
}

void Loader::readHeader(TagReader& reader, const Tag& sectionTag)
{
    m_.hasHeader = true;
    Tag tag;
    bool more = reader.next(tag);
    while (more) {
        // A 0 tag other than ENDSEC means the header was never closed.
        if (tag.code == 0) {
            if (tag.value != "ENDSEC") {
                missingEndsec(reader, sectionTag, "HEADER", &tag);
            }
            // Some writers close the header early and go on with variables: read on.
            TagReader peek = reader;
            // The copied reader looks one tag ahead without moving the real one. When a 9 follows,
            // this ENDSEC is dropped and that variable is read next.
            Tag next;
            if (peek.next(next) && next.code == 9) {
                more = reader.next(tag);
                continue;
            }
            // headerEnd is the ENDSEC that actually closes the header, after any early ones.
            m_.headerEnd = tag.begin;
            setUpTexts();
            return;
        }
        // Tags before the first variable name are passed over.
        if (tag.code != 9) {
            more = reader.next(tag);
            continue;
        }
        HeaderVar var;
        var.name = tag.value;
        var.value.begin = tag.end;
        var.value.line = static_cast<std::uint32_t>(tag.line + 2);
        while ((more = reader.next(tag)) && tag.code != 9 && tag.code != 0) {
        }
        // At the end of the file the value runs to the reader's position; the loop then ends and
        // the missing ENDSEC is reported.
        var.value.end = more ? tag.begin : reader.position();
        m_.header.push_back(var);
    }
    missingEndsec(reader, sectionTag, "HEADER", nullptr);
}

void Loader::readTables(TagReader& reader, const Tag& sectionTag)
{
    Tag tag;
    bool more = reader.next(tag);
    std::string_view table;
    // Only group 0 tags steer the walk; other tags between objects are passed over.
    while (more) {
        if (tag.code != 0) {
            more = reader.next(tag);
            continue;
        }
        if (tag.value == "ENDSEC") {
            return;
        }
        if (tag.value == "SECTION" || tag.value == "EOF") {
            missingEndsec(reader, sectionTag, "TABLES", &tag);
        }
        // TABLE and ENDTAB carry no record; their own tags are read up to the next 0 tag.
        if (tag.value == "TABLE") {
            table = {};
            while ((more = reader.next(tag)) && tag.code != 0) {
                if (tag.code == 2 && table.empty()) {
                    table = tag.value;
                }
            }
            continue;
        }
        if (tag.value == "ENDTAB") {
            table = {};
            while ((more = reader.next(tag)) && tag.code != 0) {
            }
            continue;
        }
        // A table record.
        const Tag recordTag = tag;
        const std::string_view type = tag.value;
        Layer layer;
        std::string_view name;
        std::string_view handle;
        double aspect = 0.0;
        bool hasColour = false;
        while ((more = reader.next(tag)) && tag.code != 0) {
            switch (tag.code) {
            case 2:
                name = tag.value;
                break;
            case 5:
                handle = tag.value;
                break;
            case 62:
                if (type == "LAYER") {
                    // Colour and flags are read as 16-bit values, from -32768 to 32767.
                    layer.colour = reader.integer(tag, -32768, 32767);
                    hasColour = true;
                }
                break;
            case 70:
                if (type == "LAYER") {
                    layer.flags = reader.integer(tag, -32768, 32767);
                }
                break;
            case 41:
                if (type == "VPORT") {
                    aspect = reader.real(tag);
                }
                break;
            default:
                break;
            }
        }
        // Record names compare case-insensitively, so "*Active" and "*Model_Space" match as well.
        const FoldEqual equal;
        if (type == "LAYER") {
            layer.name = m_.codec->decode(name);
            layer.line = recordTag.line;
            // A layer without group 62 gets colour 7.
            if (!hasColour) {
                layer.colour = 7;
            }
            // The span ends at the next object's 0 tag, or at the reader's position when the file
            // ends inside the record.
            Span span{recordTag.begin, more ? tag.begin : reader.position(), static_cast<std::uint32_t>(recordTag.line),
                      Buffer::File};
            // layerIndex folds case, and emplace keeps an existing entry. With layers "Walls" and
            // "WALLS", both are stored in layers, but the name finds the first.
            m_.layerIndex.emplace(layer.name, m_.layers.size());
            m_.layers.push_back(std::move(layer));
            m_.layerSpans.push_back(span);
        } else if (type == "VPORT" && equal(name, "*ACTIVE") && m_.activeViewAspect == 0.0) {
            m_.activeViewAspect = aspect;
        } else if (type == "STYLE") {
            m_.textStyles.emplace_back(name);
        } else if (type == "BLOCK_RECORD" && equal(name, "*MODEL_SPACE")) {
            m_.modelSpaceOwner = std::string(handle);
        }
    }
    missingEndsec(reader, sectionTag, "TABLES", nullptr);
}

std::uint32_t Loader::layerName(std::string_view raw)
{
    // Compares the text, not the view's address, so equal names at different offsets still hit the
    // cache; a miss interns the name and becomes the cached one.
    if (!haveLastLayer_ || raw != lastLayerRaw_) {
        lastLayer_ = m_.internName(raw);
        lastLayerRaw_ = raw;
        haveLastLayer_ = true;
    }
    return lastLayer_;
}

void Loader::setType(const Tag& tag, EntityRecord& record)
{
    // A hit copies only type and kind from the cached record; its other fields belong to the
    // entity that filled the cache.
    if (haveLastType_ && tag.value == lastType_) {
        record.type = lastTypeRecord_.type;
        record.kind = lastTypeRecord_.kind;
        return;
    }
    m_.setType(tag.value, record);
    lastType_ = tag.value;
    lastTypeRecord_ = record;
    haveLastType_ = true;
}

void Loader::readBlocks(TagReader& reader, const Tag& sectionTag)
{
    Tag tag;
    bool more = reader.next(tag);
    while (more) {
        // Between blocks only 0 tags may come: ENDBLK's tags are read to the end below, so any
        // other code here is an error.
        if (tag.code != 0) {
            reader.fail(tag, UserText(USER_TEXT("torvane", "expected 0 BLOCK")));
        }
        if (tag.value == "ENDSEC") {
            // Blocks are resolved as soon as their section closes, with no pending inserts, so
            // they are resolved before any ENTITIES section that follows is read.
            m_.resolveBlocks({});
            return;
        }
        if (tag.value == "SECTION" || tag.value == "EOF") {
            missingEndsec(reader, sectionTag, "BLOCKS", &tag);
        }
        if (tag.value != "BLOCK") {
            reader.fail(tag, UserText(USER_TEXT("torvane", "expected 0 BLOCK, found 0 %1"), quoted(tag.value)));
        }
        BlockRecord block;
        block.data.line = tag.line;
        while ((more = reader.next(tag)) && tag.code != 0) {
            // takeCoordinate is tried first, with group 10, for the base point; a tag it takes is
            // not looked at again.
            if (takeCoordinate(block.data.basePoint, tag, reader, 10)) {
                continue;
            }
            switch (tag.code) {
            case 2:
                block.rawName = tag.value;
                break;
            case 70:
                block.data.flags = reader.integer(tag, -32768, 32767);
                break;
            default:
                break;
            }
        }
        block.data.name = m_.codec->decode(block.rawName);
        // A block's entities form one run in blockEntities: firstEntity is set here, and
        // entityCount once ENDBLK is reached.
        block.firstEntity = static_cast<std::uint32_t>(m_.blockEntities.size());
        while (more && tag.value != "ENDBLK") {
            // Any of these before ENDBLK means the block was not closed; the error names the block
            // and its first line.
            if (tag.value == "ENDSEC" || tag.value == "SECTION" || tag.value == "EOF" || tag.value == "BLOCK") {
                reader.fail(tag, UserText(USER_TEXT("torvane", "block \"%1\" (line %2) is not closed by 0 ENDBLK"),
                                          block.data.name, block.data.line));
            }
            EntityRecord record;
            record.begin = tag.begin;
            record.line = static_cast<std::uint32_t>(tag.line);
            setType(tag, record);
            // Attributes of inserts inside blocks are drawn with their insert but never asked for.
            const auto result = m_.readEntity(reader, tag, record, nullptr, nullptr, true);
            more = result.more;
            record.layer = layerName(result.layer);
            // Inserts and dimensions draw other blocks, whose size is known only after resolving,
            // so only the other entities add to the block's own bounds and primitives. The limit
            // is checked as each one adds, at the entity that passes it.
            if (record.kind != EntityKind::Insert && record.kind != EntityKind::Dimension) {
                block.ownBounds.extend(record.bounds);
                block.ownPrimitives += result.primitives;
                if (block.ownPrimitives > DrawingLimits::maxShapePrimitives) {
                    reader.failAt(record.line, 0,
                                  UserText(USER_TEXT("torvane", "block \"%1\" draws more than %2 primitives"),
                                           block.data.name, DrawingLimits::maxShapePrimitives));
                }
            }
            m_.blockEntities.push_back(record);
        }
        // The file ended inside the block: leave the loop so that the unclosed section is
        // reported.
        if (!more) {
            break;
        }
        block.entityCount = static_cast<std::uint32_t>(m_.blockEntities.size()) - block.firstEntity;
        // ENDBLK and its tags
        while ((more = reader.next(tag)) && tag.code != 0) {
        }
        // Both name maps fold case and keep the first block of a name; a later block of the same
        // name is still stored in blocks.
        const auto index = static_cast<std::uint32_t>(m_.blocks.size());
        m_.blockRawIndex.emplace(block.rawName, index);
        m_.blockIndex.emplace(block.data.name, index);
        m_.blocks.push_back(std::move(block));
    }
    missingEndsec(reader, sectionTag, "BLOCKS", nullptr);
}

void Loader::readEntities(TagReader& reader, const Tag& sectionTag)
{
    m_.hasEntitiesSection = true;
    // An entity takes a hundred bytes and more in a file: room for all without regrowing (what
    // is not filled stays untouched address space), and so for the values kept of lines,
    // inserts and attributes.
    const std::size_t room = (m_.data.size() - reader.position()) / 128;
    reserveLarge(m_.entities, m_.entities.size() + room);
    reserveLarge(m_.lines, m_.lines.size() + room);
    reserveLarge(m_.inserts, m_.inserts.size() + room / 2);
    reserveLarge(m_.attribs, m_.attribs.size() + room);
    Tag tag;
    bool more = reader.next(tag);
    // 999 comments directly after the section name are passed over before the first entity.
    while (more && tag.code == 999) {
        more = reader.next(tag);
    }
    while (more) {
        if (tag.code != 0) {
            reader.fail(tag, UserText(USER_TEXT("torvane", "expected an entity (a tag of group code 0)")));
        }
        if (tag.value == "ENDSEC") {
            m_.entitiesEnd = tag.begin;
            return;
        }
        if (tag.value == "SECTION" || tag.value == "EOF") {
            missingEndsec(reader, sectionTag, "ENTITIES", &tag);
        }
        EntityRecord record;
        record.begin = tag.begin;
        record.line = static_cast<std::uint32_t>(tag.line);
        setType(tag, record);
        // Attribute records are appended to m_.attribs while the entity is read. A paper-space
        // entity is dropped together with them by cutting the list back to its earlier size.
        const std::size_t attribsBefore = m_.attribs.size();
        const auto result = m_.readEntity(reader, tag, record, nullptr, &m_.attribs, false);
        more = result.more;
        if (result.paperSpace) {
            m_.attribs.resize(attribsBefore);
            continue;
        }
        record.layer = layerName(result.layer);
        // nullopt matches no kind, so each loaded LINE or INSERT gets a slot of its own.
        m_.keepValues(record, result, std::nullopt);
        if (result.boundsPending) {
            // entities.size() before the push is the index this record is about to take.
            pendingInserts_.push_back(static_cast<std::uint32_t>(m_.entities.size()));
        } else {
            m_.countDrawn(record, result.primitives);
        }
        m_.entities.push_back(record);
    }
    missingEndsec(reader, sectionTag, "ENTITIES", nullptr);
}

void Loader::skipSection(TagReader& reader, const Tag& sectionTag, std::string_view name)
{
    const std::string sectionName(name);
    Tag tag;
    // Walks to the section's own ENDSEC; a SECTION or EOF met first means ENDSEC is missing.
    while (reader.next(tag)) {
        if (tag.code != 0) {
            continue;
        }
        if (tag.value == "ENDSEC") {
            return;
        }
        if (tag.value == "SECTION" || tag.value == "EOF") {
            missingEndsec(reader, sectionTag, sectionName, &tag);
        }
    }
    missingEndsec(reader, sectionTag, sectionName, nullptr);
}

} // namespace

std::unique_ptr<Drawing::Model> loadModel(std::string bytes, std::string file)
{
    auto model = std::make_unique<Drawing::Model>();
    model->data = std::move(bytes);
    model->file = std::move(file);
    // Errors leave run() through calls declared [[noreturn]], so a model is returned only after
    // the whole pass, block resolution included; only then is loading set to false.
    Loader(*model).run();
    model->loading = false;
    return model;
}

} // namespace torvane::dxf
