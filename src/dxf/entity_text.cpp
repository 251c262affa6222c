// TEXT, ATTRIB and ATTDEF (single-line, OCS) and MTEXT (world), drawn as the box of their text.
#include <algorithm>
#include <cmath>

#include "dxf/entities.h"
#include "dxf/text_codec.h"

namespace torvane::dxf::detail {
namespace {

// MTEXT line pitch in text heights at line spacing factor 1.
constexpr double kMTextLinePitch = 5.0 / 3.0;

bool plainAscii(std::string_view text) noexcept
{
    // The text is plain when no byte needs decoding or escape handling: nothing at or above 0x80,
    // no '%' and no '\\'. Empty text counts as plain.
    return std::all_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x80 && c != '%' && c != '\\';
    });
}

} // namespace

void TextParser::feed(const Tag& tag, const TagReader& reader)
{
    // After group 101 every later tag of the entity is ignored.
    if (embedded_) {
        return;
    }
    if (takeCoordinate(data.insertion, tag, reader, 10) || takeCoordinate(data.alignment, tag, reader, 11)) {
        return;
    }
    switch (tag.code) {
    case 1:
        value = reader.string(tag);
        break;
    case 2:
        attributeTag = reader.string(tag);
        break;
    case 40:
        data.height = reader.real(tag);
        break;
    case 41:
        data.widthFactor = reader.real(tag);
        break;
    case 50:
        data.rotation = reader.real(tag) * kRadiansPerDegree;
        break;
    case 70:
        // Flags are kept only for ATTRIB and ATTDEF.
        if (attribute_) {
            flags = static_cast<int>(reader.integer(tag));
        }
        break;
    case 71:
        generation_ = static_cast<int>(reader.integer(tag));
        break;
    case 72:
        data.horizontal = reader.integer(tag, -32768, 32767);
        break;
    case 73:
        // Vertical alignment comes from group 73 for TEXT and from group 74 for attributes.
        if (!attribute_) {
            data.vertical = reader.integer(tag, -32768, 32767);
        }
        break;
    case 74:
        if (attribute_) {
            data.vertical = reader.integer(tag, -32768, 32767);
        }
        break;
    case 101:
        embedded_ = true;
        break;
    default:
        break;
    }
}

void TextParser::draw(const EntityCommon& common, const TextCodec& codec, std::string_view shown,
                      geom::Shape& shape) const
{
    std::string storage;
    std::string_view display = shown;
    // Only text that is not plain pays for decoding and conversion to display text.
    if (!plainAscii(shown)) {
        storage = displayText(codec.decode(shown));
        display = storage;
    }
    geom::TextBoxInput input;
    input.text = display;
    input.insertion = xy(data.insertion);
    // The alignment point is used only when some justification is set. Default left and baseline
    // text is placed at its insertion point.
    input.alignment = data.horizontal == 0 && data.vertical == 0 ? input.insertion : xy(data.alignment);
    input.height = data.height;
    input.widthFactor = data.widthFactor;
    input.rotation = data.rotation;
    input.horizontal = data.horizontal;
    input.vertical = data.vertical;
    geom::Quad box = geom::textBox(input);
    // Backward (2) and upside-down (4) text mirrors its box about the reference point.
    if ((generation_ & 6) != 0) {
        const geom::Vec2 origin = data.horizontal == 0 && data.vertical == 0 ? input.insertion : input.alignment;
        const geom::Affine toText =
            geom::Affine::translation(-origin.x, -origin.y).then(geom::Affine::rotation(-data.rotation));
        const geom::Affine mirror =
            geom::Affine::scaling((generation_ & 2) != 0 ? -1.0 : 1.0, (generation_ & 4) != 0 ? -1.0 : 1.0);
        const geom::Affine back =
            geom::Affine::rotation(data.rotation).then(geom::Affine::translation(origin.x, origin.y));
        // The map moves the reference point to the origin, undoes the rotation, mirrors, then
        // rotates and moves back. With generation 2 only x is negated, so the box flips about the
        // text's own vertical through that point.
        const geom::Affine map = toText.then(mirror).then(back);
        for (geom::Vec2& corner : box) {
            corner = map.apply(corner);
        }
    }
    shape.quads.push_back(box);
    toWorld(shape, common.extrusion, data.insertion.z);
}

void MTextParser::feed(const Tag& tag, const TagReader& reader)
{
    if (takeCoordinate(data.insertion, tag, reader, 10)) {
        return;
    }
    if (takeCoordinate(direction_, tag, reader, 11)) {
        hasDirection_ = true;
        return;
    }
    switch (tag.code) {
    case 1:
    case 3:
        // Groups 1 and 3 are both collected, in file order, and joined before decoding.
        scratch_.chunks.push_back(reader.string(tag));
        break;
    case 40:
        data.height = reader.real(tag);
        break;
    case 41:
        referenceWidth_ = std::abs(reader.real(tag));
        break;
    case 44:
        lineSpacing_ = reader.real(tag);
        break;
    case 50:
        data.rotation = reader.real(tag) * kRadiansPerDegree;
        break;
    case 71:
        attachment = reader.integer(tag, -32768, 32767);
        break;
    default:
        break;
    }
}

std::string MTextParser::contents(const TextCodec& codec) const
{
    std::string raw;
    for (std::string_view chunk : scratch_.chunks) {
        raw.append(chunk);
    }
    return codec.decode(raw);
}

void MTextParser::draw(const EntityCommon&, const TextCodec& codec, geom::Shape& shape) const
{
    const std::string plain = mtextPlain(contents(codec));
    const double height = std::abs(data.height);
    double width = 0.0;
    double lines = 0.0;
    std::size_t start = 0;
    // The loop also runs when start equals the size, so empty text counts as one line and "ab\n"
    // counts as two.
    while (start <= plain.size()) {
        const std::size_t end = std::min(plain.find('\n', start), plain.size());
        const double lineWidth = geom::textWidth(std::string_view(plain).substr(start, end - start), height, 1.0);
        width = std::max(width, lineWidth);
        // A line wider than the reference width counts as wrapped lines. For example, width 25
        // against reference 10 gives ceil(2.5) = 3.
        lines += referenceWidth_ > 0.0 && lineWidth > referenceWidth_ ? std::ceil(lineWidth / referenceWidth_) : 1.0;
        start = end + 1;
    }
    if (referenceWidth_ > 0.0) {
        width = std::min(width, referenceWidth_);
    }
    const double spacing = lineSpacing_ > 0.0 ? lineSpacing_ : 1.0;
    // With height 2, 3 lines and spacing 1, the box is 2 * (1 + 2 * 5/3), about 8.67 high.
    const double boxHeight = height * (1.0 + (lines - 1.0) * kMTextLinePitch * spacing);
    // Attachments 1 to 9 run in rows from the top. point % 3 picks left, centre or right, and
    // point / 3 picks top, middle or bottom. For attachment 5, point 4 gives left = -width/2 and
    // bottom = -boxHeight/2, centring the box on the insertion point.
    const int point = attachment >= 1 && attachment <= 9 ? attachment - 1 : 0;
    const double left = -0.5 * width * (point % 3);
    const double bottom = -boxHeight + 0.5 * boxHeight * (point / 3);
    // A non-zero direction vector overrides the rotation angle.
    const double angle = hasDirection_ && (direction_.x != 0.0 || direction_.y != 0.0)
                             ? std::atan2(direction_.y, direction_.x)
                             : data.rotation;
    const geom::Affine map =
        geom::Affine::rotation(angle).then(geom::Affine::translation(data.insertion.x, data.insertion.y));
    shape.quads.push_back({map.apply({left, bottom}), map.apply({left + width, bottom}),
                           map.apply({left + width, bottom + boxHeight}), map.apply({left, bottom + boxHeight})});
}

} // namespace torvane::dxf::detail
