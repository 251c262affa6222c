// Writing: the file's bytes as read, with the edit buffer's bytes in place of every replaced
// object and the added objects where they belong. Untouched bytes are copied as they are.
#include "dxf/model.h"

namespace torvane::dxf {
namespace {

using namespace detail;

// Copies the half-open range begin to end of whichever buffer the span names, either the file
// bytes or the edit buffer.
void appendSpan(const Drawing::Model& model, const Span& span, std::string& out)
{
    out.append(model.bytes(span.buffer).substr(span.begin, span.end - span.begin));
}

// Writes the present bytes of one replaced or added object; the replacement's index points into
// entities, layerSpans or header, depending on its kind.
void appendObject(const Drawing::Model& model, const Replacement& replacement, std::string& out)
{
    switch (replacement.kind) {
    case ObjectKind::Entity:
        appendSpan(model, model.entities[replacement.index].span(), out);
        break;
    case ObjectKind::Layer:
        appendSpan(model, model.layerSpans[replacement.index], out);
        break;
    case ObjectKind::HeaderVar:
        appendSpan(model, model.header[replacement.index].value, out);
        break;
    case ObjectKind::NewHeaderVar:
        // A single replacement of this kind writes every added header variable, name span then
        // value span, in the order of newHeaderVars.
        for (const auto& [name, index] : model.newHeaderVars) {
            appendSpan(model, name, out);
            appendSpan(model, model.header[index].value, out);
        }
        break;
    case ObjectKind::NewEntities: {
        std::string section;
        TagWriter writer(section, model.format);
        // A file without an ENTITIES section gets one made around the added entities, in the
        // file's own tag format; otherwise they are written inside the existing section at this
        // replacement's offset.
        if (!model.hasEntitiesSection) {
            writer.string(0, "SECTION");
            writer.string(2, "ENTITIES");
            out += section;
        }
        for (const std::uint32_t index : model.newEntities) {
            appendSpan(model, model.entities[index].span(), out);
        }
        if (!model.hasEntitiesSection) {
            // The writer keeps appending to section, so it is emptied first and only the ENDSEC
            // tag is added.
            section.clear();
            writer.string(0, "ENDSEC");
            out += section;
        }
        break;
    }
    }
}

} // namespace

std::string Drawing::writeBytes() const
{
    const Model& model = *m_;
    // With no replacements the file's bytes are returned as they were read.
    if (model.replacements.empty()) {
        return model.data;
    }
    std::string out;
    out.reserve(model.data.size() + model.edits.size());
    std::uint32_t position = 0;
    // Replacements come in key order, and key.first is the file offset where the object starts.
    // For a replacement at 100 with fileEnd 180 in a 300-byte file, bytes 0 to 99 are copied, then
    // the new object, then bytes 180 to 299. A fileEnd equal to the offset skips nothing, so the
    // object is inserted.
    for (const auto& [key, replacement] : model.replacements) {
        const std::uint32_t at = key.first;
        out.append(model.data, position, at - position);
        appendObject(model, replacement, out);
        position = replacement.fileEnd;
    }
    out.append(model.data, position, std::string::npos);
    return out;
}

} // namespace torvane::dxf
