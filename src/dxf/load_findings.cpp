// What a load had to assume, found after the one pass over the bytes by reading the model again
// (only when a caller asks: the load itself spends nothing on it).
#include "dxf/load_findings.h"

#include <functional>

#include "dxf/model.h"
#include "dxf/text_codec.h"
#include "shell/code_page.h"

namespace torvane::dxf {
namespace {

using namespace detail;

constexpr std::string_view kReplacement{"\xEF\xBF\xBD"};

using Note = std::function<void(std::int64_t line, UserText text)>;

std::size_t replacements(std::string_view text)
{
    // The search restarts after each match, so occurrences are counted without overlap.
    std::size_t n = 0;
    for (std::size_t pos = text.find(kReplacement); pos != std::string_view::npos;
         pos = text.find(kReplacement, pos + kReplacement.size()))
        ++n;
    return n;
}

bool isAscii(std::string_view text)
{
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

// Notes a text whose bytes the drawing's encoding could not read (they became U+FFFD).
// pattern: "<what> \"%1\" holds bytes that are not %2; they are read as U+FFFD".
void checkDecoded(const Drawing::Model& m, std::string_view raw, std::int64_t line, TextPattern pattern,
                  const Note& note)
{
    // ASCII bytes always decode unchanged, so they are skipped without decoding.
    if (isAscii(raw))
        return;
    const std::string text = m.codec->decode(raw);
    // The decoded count is compared with the raw count, so replacement sequences already present
    // in the bytes are not reported.
    if (replacements(text) > replacements(raw))
        note(line, UserText(pattern, text, m.codec->encoding()));
}

void auditCodePage(const Drawing::Model& m, const Note& note)
{
    if (m.hasHeader && m.findHeader("$ACADVER") == nullptr)
        note(0, UserText(USER_TEXT("torvane", "no $ACADVER: read as AC1009 (R12)")));
    // Unicode drawings read no code page, so only the version finding applies to them.
    if (m.unicode())
        return;
    const HeaderVar* var = m.findHeader("$DWGCODEPAGE");
    const std::int64_t line = var ? var->value.line : 0;
    const std::string& used = m.codec->encoding();
    if (m.codePageName.empty()) {
        if (m.hasHeader)
            note(0, UserText(USER_TEXT("torvane", "no $DWGCODEPAGE: texts are read as %1"), used));
        return;
    }
    // An empty result means the name is not known. A different encoding means the wanted one was
    // not the one used.
    const std::string wanted = codePageForDwgCodePage(m.codePageName);
    if (wanted.empty())
        note(line, UserText(USER_TEXT("torvane", "code page \"%1\" is not known: texts are read as %2"), m.codePageName,
                            used));
    else if (wanted != used)
        note(line, UserText(USER_TEXT("torvane", "code page \"%1\" (%2) is not available: texts are read as %3"),
                            m.codePageName, wanted, used));
}

// An INSERT's group 70 and 71 (MINSERT columns and rows) below 1 are taken as 1.
void checkArrayCount(const TagReader& reader, const Tag& tag, const Note& note)
{
    if (tag.code != 70 && tag.code != 71)
        return;
    const std::int64_t count = reader.integer(tag);
    if (count < 1)
        note(tag.line,
             UserText(tag.code == 70 ? USER_TEXT("torvane", "column count %1 of a block reference is taken as 1")
                                     : USER_TEXT("torvane", "row count %1 of a block reference is taken as 1"),
                      count));
}

// The tags of one entity (with its ATTRIBs): texts that did not decode, clamped array counts,
// a block reference without a definition.
void auditEntity(const Drawing::Model& m, const EntityRecord& record, const Note& note)
{
    TagReader reader = m.reader(record.span());
    Tag tag;
    // The first tag is the entity's type tag and is consumed here.
    if (!reader.next(tag))
        return;
    const bool insert = record.kind == EntityKind::Insert;
    const bool text =
        record.kind == EntityKind::Text || record.kind == EntityKind::MText || record.kind == EntityKind::Attdef;
    bool own = true; // the entity's own tags, before an ATTRIB or VERTEX
    std::string_view blockName;
    while (reader.next(tag)) {
        // Every later type tag ends the entity's own part. Everything after it belongs to its
        // ATTRIBs, VERTEXes or SEQEND.
        if (tag.code == 0) {
            own = false;
            continue;
        }
        if (own && insert && tag.code == 2)
            blockName = tag.value;
        else if (own && insert)
            checkArrayCount(reader, tag, note);
        else if ((own && text && (tag.code == 1 || tag.code == 3)) || (!own && (tag.code == 1 || tag.code == 2)))
            checkDecoded(
                m, tag.value, tag.line,
                tag.code == 2
                    ? USER_TEXT("torvane", "attribute tag \"%1\" holds bytes that are not %2; they are read as U+FFFD")
                    : USER_TEXT("torvane", "text \"%1\" holds bytes that are not %2; they are read as U+FFFD"),
                note);
    }
    // block 0 means the name found no block when the reference was read.
    if (insert && record.block == 0)
        note(record.line,
             UserText(USER_TEXT("torvane", "block \"%1\" has no definition: the reference draws only its attributes"),
                      m.codec->decode(blockName)));
}

} // namespace

UserText describeText(const LoadFinding& finding)
{
    if (finding.line > 0)
        return UserText(USER_TEXT("torvane", "%1:%2: %3"), finding.file, finding.line, finding.text);
    return UserText(USER_TEXT("torvane", "%1: %2"), finding.file, finding.text);
}

std::string describe(const LoadFinding& finding)
{
    return describeText(finding).text();
}

void auditModel(const Drawing::Model& m, LoadFindings& findings)
{
    // Each finding keeps both the formatted message and the UserText it came from.
    const Note note = [&](std::int64_t line, UserText text) {
        std::string message = text.text();
        findings.push_back({m.file, line, std::move(message), std::move(text)});
    };
    auditCodePage(m, note);
    for (const Layer& layer : m.layers)
        if (replacements(layer.name) > 0)
            note(layer.line, UserText(USER_TEXT("torvane", "layer name \"%1\" holds bytes that are not %2"), layer.name,
                                      m.codec->encoding()));
    // The block cycles found while resolving are reported here as findings.
    for (const auto& [line, text] : m.blockCycles)
        note(line, text);
    for (const BlockRecord& block : m.blocks) {
        checkDecoded(m, block.rawName, block.data.line,
                     USER_TEXT("torvane", "block name \"%1\" holds bytes that are not %2; they are read as U+FFFD"),
                     note);
        // A block's entities are audited along with its name, before the model-space entities.
        for (std::uint32_t i = 0; i < block.entityCount; ++i)
            auditEntity(m, m.blockEntities[block.firstEntity + i], note);
    }
    for (const EntityRecord& record : m.entities)
        auditEntity(m, record, note);
}

} // namespace torvane::dxf
