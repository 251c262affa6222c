/*
 * Provides the model's name handling: ASCII case folding for hashing and comparing names,
 * interning of entity layer and type names into numbered tables, keeping the values of model-space
 * LINEs and INSERTs in slots, and lookups of header variables and blocks by name. The loader
 * interns the layer and type of each entity and keeps values after each model-space one;
 * insertValues reads them back.
 */
#include "dxf/model.h"

#include "dxf/entities.h"

namespace torvane::dxf {
namespace detail {

namespace {

char foldAscii(char c) noexcept
{
    // Only a to z fold; every other byte, including those of multibyte characters, compares as it
    // is.
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

} // namespace

std::size_t FoldHash::operator()(std::string_view text) const noexcept
{
    // Hashes the folded bytes, so names FoldEqual calls equal ("Walls" and "WALLS") hash alike;
    // the unsigned char cast keeps bytes above 127 from sign-extending.
    std::size_t hash = 1469598103934665603ull;
    for (const char c : text) {
        hash = (hash ^ static_cast<unsigned char>(foldAscii(c))) * 1099511628211ull;
    }
    return hash;
}

bool FoldEqual::operator()(std::string_view a, std::string_view b) const noexcept
{
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (foldAscii(a[i]) != foldAscii(b[i])) {
            return false;
        }
    }
    return true;
}

} // namespace detail

std::uint32_t Drawing::Model::internName(std::string_view raw)
{
    // nameIndex compares raw text with case, so "Walls" and "WALLS" become two entries, both
    // linked to the same layer through the case-folding layerIndex. The layer is looked up once,
    // when a name is first interned.
    if (const auto found = nameIndex.find(raw); found != nameIndex.end()) {
        return found->second;
    }
    detail::NameEntry& entry = names.emplace_back();
    entry.raw = std::string(raw);
    entry.utf8 = codec->decode(raw);
    if (const auto layer = layerIndex.find(entry.utf8); layer != layerIndex.end()) {
        entry.layer = static_cast<std::int64_t>(layer->second);
    }
    const auto index = static_cast<std::uint32_t>(names.size() - 1);
    // names is a deque, so entry.raw keeps its place as entries are added, and the view used as
    // the key stays valid.
    nameIndex.emplace(std::string_view(entry.raw), index);
    return index;
}

void Drawing::Model::setType(std::string_view typeName, detail::EntityRecord& record)
{
    std::uint16_t index = 0;
    if (const auto found = typeIndex.find(typeName); found != typeIndex.end()) {
        index = found->second;
    } else {
        // Indexes are 16-bit: at most 65535 types, numbered 0 to 65534.
        if (types.size() >= UINT16_MAX) {
            fail(record.line, 0, UserText(USER_TEXT("torvane", "more than 65535 entity types")));
        }
        const std::string& stored = types.emplace_back(typeName);
        typeKinds.push_back(detail::kindOfType(stored));
        index = static_cast<std::uint16_t>(types.size() - 1);
        typeIndex.emplace(std::string_view(stored), index);
    }
    record.type = index;
    record.kind = typeKinds[index];
}

void Drawing::Model::keepValues(detail::EntityRecord& record, const EntityResult& result,
                                std::optional<EntityKind> kindBefore)
{
    // Only an equal earlier kind reuses the slot; an entity that changes kind, or a fresh one
    // (nullopt), takes a new slot.
    const bool reuse = kindBefore == record.kind;
    switch (record.kind) {
    case EntityKind::Line:
        if (reuse) {
            lines[record.slot] = result.line;
        } else {
            record.slot = static_cast<std::uint32_t>(lines.size());
            lines.push_back(result.line);
        }
        break;
    case EntityKind::Insert: {
        const detail::InsertValues values{result.insertion, internName(result.blockName), result.firstAttrib,
                                          result.placement, result.insertShape};
        if (reuse) {
            inserts[record.slot] = values;
        } else {
            record.slot = static_cast<std::uint32_t>(inserts.size());
            inserts.push_back(values);
        }
        break;
    }
    default:
        record.slot = 0;
        break;
    }
}

const detail::InsertValues& Drawing::Model::insertValues(std::size_t entity) const
{
    return inserts[entities[entity].slot];
}

const detail::HeaderVar* Drawing::Model::findHeader(std::string_view name) const noexcept
{
    const detail::FoldEqual equal;
    for (const detail::HeaderVar& var : header) {
        if (equal(var.name, name)) {
            return &var;
        }
    }
    return nullptr;
}

std::optional<std::size_t> Drawing::Model::findBlockRaw(std::string_view raw) const
{
    if (const auto found = blockRawIndex.find(raw); found != blockRawIndex.end()) {
        return found->second;
    }
    return std::nullopt;
}

} // namespace torvane::dxf
