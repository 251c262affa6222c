// Binary DXF: the same model as ASCII, written back byte for byte, and edits in binary form.
#include <gtest/gtest.h>

#include <cstring>

#include "dxf/drawing.h"
#include "shell/error.h"

namespace torvane::dxf {
namespace {

// Binary tags written by hand: 1-byte group codes (R12) or 2-byte ones (later).
class BinaryDxf {
public:
    // The sentinel is assigned with an explicit length of 22, so its closing NUL byte is kept; a C
    // string would end before it.
    explicit BinaryDxf(int codeBytes) : codeBytes_(codeBytes) { bytes_.assign("AutoCAD Binary DXF\r\n\x1a\0", 22); }

    // A text value is its bytes followed by one NUL terminator.
    BinaryDxf& text(int code, std::string_view value)
    {
        this->code(code);
        bytes_.append(value);
        bytes_.push_back('\0');
        return *this;
    }
    // Reals and 16-bit integers are copied as they lie in memory, in the host's byte order.
    BinaryDxf& real(int code, double value)
    {
        this->code(code);
        append(value);
        return *this;
    }
    BinaryDxf& int16(int code, std::int16_t value)
    {
        this->code(code);
        append(value);
        return *this;
    }
    const std::string& bytes() const { return bytes_; }

private:
    void code(int code)
    {
        // One-byte group codes keep only the low byte of the code. Two-byte codes are written as a
        // 16-bit integer.
        if (codeBytes_ == 1) {
            bytes_.push_back(static_cast<char>(code));
        } else {
            append(static_cast<std::int16_t>(code));
        }
    }
    template <class T> void append(T value)
    {
        // Copying through a char buffer gives the raw bytes of any trivially copyable value
        // without aliasing casts.
        char raw[sizeof(T)];
        std::memcpy(raw, &value, sizeof(T));
        bytes_.append(raw, sizeof(T));
    }

    int codeBytes_;
    std::string bytes_;
};

// Builds the header with version, handle seed FF and limits (420, 297), one layer WIRE with flags
// 4 and colour 3, and a LINE and a TEXT with handles 20 and 21.
std::string binaryDrawing(int codeBytes, const char* version)
{
    BinaryDxf dxf(codeBytes);
    dxf.text(0, "SECTION").text(2, "HEADER").text(9, "$ACADVER").text(1, version);
    dxf.text(9, "$HANDSEED").text(5, "FF").text(9, "$LIMMAX").real(10, 420.0).real(20, 297.0);
    dxf.text(0, "ENDSEC");
    dxf.text(0, "SECTION").text(2, "TABLES").text(0, "TABLE").text(2, "LAYER");
    dxf.text(0, "LAYER").text(2, "WIRE").int16(70, 4).int16(62, 3).text(0, "ENDTAB").text(0, "ENDSEC");
    dxf.text(0, "SECTION").text(2, "ENTITIES");
    dxf.text(0, "LINE").text(5, "20").text(8, "WIRE").int16(62, 1);
    dxf.real(10, 1.5).real(20, 2.5).real(30, 0.0).real(11, 4.0).real(21, 6.0).real(31, 0.0);
    dxf.text(0, "TEXT").text(5, "21").text(8, "WIRE").real(10, 0.0).real(20, 0.0).real(40, 2.0).text(1, "X1");
    dxf.text(0, "ENDSEC").text(0, "EOF");
    return dxf.bytes();
}

TEST(DxfBinary, ReadsWritesAndEditsBothCodeSizes)
{
    // Once with one-byte codes for AC1009 and once with two-byte codes for AC1015.
    for (const auto& [codeBytes, version] : {std::pair{1, "AC1009"}, std::pair{2, "AC1015"}}) {
        SCOPED_TRACE(version);
        const std::string bytes = binaryDrawing(codeBytes, version);
        const auto drawing = Drawing::readBytes(bytes, "binary.dxf");
        EXPECT_EQ(drawing->format(), DxfFormat::Binary);
        EXPECT_EQ(drawing->version(), version);
        EXPECT_EQ(drawing->limMax(), (Vec3{420, 297, 0}));
        ASSERT_EQ(drawing->layerCount(), 1u);
        EXPECT_TRUE(drawing->layer(0).locked());
        EXPECT_EQ(drawing->layer(0).colour, 3);
        ASSERT_EQ(drawing->entityCount(), 2u);
        EXPECT_EQ(drawing->line(0).start, (Vec3{1.5, 2.5, 0}));
        EXPECT_EQ(drawing->line(0).end, (Vec3{4, 6, 0}));
        EXPECT_EQ(drawing->entityColour(0), 1);
        EXPECT_EQ(drawing->entityHandle(1), "21");
        EXPECT_EQ(drawing->text(1).text, "X1");
        // The unedited drawing must be written back identical to the bytes read.
        EXPECT_EQ(drawing->writeBytes(), bytes);

        drawing->setLayerLocked(0, false);
        // The added text takes handle FF, the header's seed, and the seed then moves to hex 100
        // (FF + 1).
        const std::size_t added = drawing->addText("T2", {3, 4, 0}, 1.5);
        drawing->setTextRotation(added, 0.5);
        // The edited drawing must still come back in binary form, with the unlock and the new text
        // intact.
        const auto again = Drawing::readBytes(drawing->writeBytes(), "again.dxf");
        EXPECT_EQ(again->format(), DxfFormat::Binary);
        EXPECT_FALSE(again->layer(0).locked());
        ASSERT_EQ(again->entityCount(), 3u);
        EXPECT_EQ(again->text(2).text, "T2");
        EXPECT_DOUBLE_EQ(again->text(2).rotation, 0.5);
        EXPECT_EQ(again->entityHandle(2), "FF");
        EXPECT_EQ(again->headerValue("$HANDSEED"), std::optional<HeaderValue>(std::string("100")));
    }
}

TEST(DxfBinary, ErrorsCountLinesAsTheAsciiFormWould)
{
    std::string bytes = binaryDrawing(2, "AC1015");
    // In the two-byte form, "EOF" is preceded by its two code bytes. Cutting there leaves the file
    // ending after the ENDSEC value.
    bytes.resize(bytes.find("EOF") - 2); // drop the last tag: 0 EOF
    try {
        Drawing::readBytes(bytes, "cut.dxf");
        FAIL() << "no error";
    } catch (const DxfError& error) {
        // Lines are counted as in ASCII, two per tag, so an error at the last value read falls on
        // an even line.
        EXPECT_GT(error.line(), 40);
        EXPECT_EQ(error.line() % 2, 0) << "the value line of the last tag read";
    }
}

} // namespace
} // namespace torvane::dxf
