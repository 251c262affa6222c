// Drawings as real writers and real users leave them: blanks after structure values, blocks that
// are never used, files that are not DXF text at all, and paths that are not files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "dxf/drawing.h"
#include "dxf/dxf_text.h"
#include "shell/error.h"

namespace torvane::dxf {
namespace {

using test::DxfText;
using test::lineOf;

// One LINE on layer 0 from (1,2) to (3,4), which r12Drawing wraps into each case's file.
const std::string kLine = DxfText().tags({{0, "LINE"}, {8, "0"}, {10, "1"}, {20, "2"}, {11, "3"}, {21, "4"}}).str();

TEST(DxfUnusualInput, StructureValuesAreReadWithoutTrailingBlanks)
{
    // Each case edits one structure value of the same drawing. rfind takes the last "EOF\n", so
    // the file ends in "EOF " with no line end. The counts 4, 6 and 10 are the lengths of the
    // searched strings, so only those bytes are replaced.
    std::string endsWithBlank = test::r12Drawing(kLine);
    endsWithBlank.replace(endsWithBlank.rfind("EOF\n"), 4, "EOF ");
    std::string blankType = test::r12Drawing(kLine);
    blankType.replace(blankType.find("\nLINE\n"), 6, "\nLINE \t\n");
    std::string blankSection = test::r12Drawing(kLine);
    blankSection.replace(blankSection.find("\nENTITIES\n"), 10, "\nENTITIES  \n");
    std::string crlfBlanks = test::r12Drawing(kLine);
    crlfBlanks.replace(crlfBlanks.rfind("EOF\n"), 4, "EOF \r\n");
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {{"EOF with a blank and no line end", endsWithBlank},
                 {"entity type with blanks", blankType},
                 {"section name with blanks", blankSection},
                 {"CR LF after a blank", crlfBlanks}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto loaded = Drawing::readBytes(c.bytes, "blank.dxf");
        // The padded values must still be recognised: one entity, of kind Line, whose type is
        // reported without its blanks.
        ASSERT_EQ(loaded->entityCount(), 1U);
        EXPECT_EQ(loaded->entityKind(0), EntityKind::Line);
        EXPECT_EQ(loaded->entityType(0), "LINE");
        // What was read is written back as it was, blanks and all.
        EXPECT_EQ(loaded->writeBytes(), c.bytes);
    }
}

TEST(DxfUnusualInput, UnusedBlocksThatInsertThemselvesAreFindings)
{
    // HOLDER is inserted by nothing and itself inserts B0. Its extended data "held" gives a marker
    // unique in the text, from which the reference's line is found.
    const std::string holder = DxfText()
                                   .tags({{0, "BLOCK"}, {2, "HOLDER"}, {10, "0"}, {20, "0"}, {70, "0"}})
                                   .tags({{0, "INSERT"}, {2, "B0"}, {10, "0"}, {20, "0"}, {1000, "held"}})
                                   .tags({{0, "ENDBLK"}})
                                   .str();
    const struct {
        const char* name;
        std::string blocks;
        std::vector<std::string> findings; // marker of the reference's line, then the message
    } cases[] = {
        {"itself", test::blockChain(1, "B0"), {"link 0", "block \"B0\" inserts itself: it is not drawn"}},
        {"through another block",
         test::blockChain(2, "B0"),
         {"link 1", "block \"B1\" inserts itself through \"B0\": it is not drawn", "link 0",
          "block \"B0\" holds block \"B1\", which inserts itself: it is not drawn"}},
        {"holding such a block",
         holder + test::blockChain(1, "B0"),
         {"link 0", "block \"B0\" inserts itself: it is not drawn", "held",
          "block \"HOLDER\" holds block \"B0\", which inserts itself: it is not drawn"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string dxf = test::r12Drawing(kLine, c.blocks);
        LoadFindings findings;
        const auto loaded = Drawing::readBytes(dxf, "junk.dxf", &findings);
        EXPECT_EQ(loaded->entityCount(), 1U);
        // Findings leave the drawing as read: it is written back byte for byte.
        EXPECT_EQ(loaded->writeBytes(), dxf);
        LoadFindings expected;
        for (std::size_t i = 0; i + 1 < c.findings.size(); i += 2)
            expected.push_back({"junk.dxf", lineOf(dxf, c.findings[i]) - 9, c.findings[i + 1]});
        // Only the self-insertion findings are kept, so other findings about these unused blocks
        // do not upset the vector comparison, which also checks their order.
        std::erase_if(findings,
                      [](const LoadFinding& f) { return f.message.find("inserts itself") == std::string::npos; });
        EXPECT_EQ(findings, expected);
        // The block's own shape can still be asked for without looping.
        geom::Shape shape;
        EXPECT_NO_THROW(loaded->appendBlockShape(*loaded->findBlock("B0"), shape));
    }
}

TEST(DxfUnusualInput, TextThatIsNotDxfIsNamed)
{
    const std::string dxf = test::r12Drawing(kLine);
    std::string utf16le("\xFF\xFE", 2);
    std::string utf16noBom;
    // The first 40 bytes of the drawing are widened with a zero byte each. LE puts the zero second
    // and BE puts it first. The third string has no byte order mark, so it can be recognised only
    // from its zeros.
    for (const char c : dxf.substr(0, 40)) {
        utf16le += std::string{c, '\0'};
        utf16noBom += std::string{c, '\0'};
    }
    std::string utf16be("\xFE\xFF", 2);
    for (const char c : dxf.substr(0, 40))
        utf16be += std::string{'\0', c};
    std::string mac = dxf;
    // Every LF becomes CR, leaving no LF in the file at all.
    std::replace(mac.begin(), mac.end(), '\n', '\r');
    const struct {
        const char* name;
        std::string bytes;
        const char* message;
    } cases[] = {
        {"UTF-16 LE", utf16le, "UTF-16"},
        {"UTF-16 BE", utf16be, "UTF-16"},
        {"UTF-16 without a byte order mark", utf16noBom, "UTF-16"},
        {"CR line ends", mac, "CR alone"},
        {"control characters in a structure value", "  0\nSECT\x1b[2J\a\n", "found 0 \"SECT\\x1b[2J\\x07\""},
        {"control characters in a group code", "\x1b]0;x\a\n0\n", "invalid group code \"\\x1b]0;x\\x07\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            // Returning normally counts as a failure; an exception other than DxfError would
            // escape the catch and fail the test.
            Drawing::readBytes(c.bytes, "odd.dxf");
            ADD_FAILURE() << "no error";
        } catch (const DxfError& error) {
            EXPECT_EQ(error.file(), "odd.dxf");
            const std::string what = error.what();
            EXPECT_NE(what.find(c.message), std::string::npos) << what;
            // Where char is signed, ch >= 0 leaves bytes above 0x7F out, so only 0x00..0x1F count
            // as control characters.
            EXPECT_TRUE(std::none_of(what.begin(), what.end(), [](char ch) { return ch >= 0 && ch < 0x20; }));
        }
    }
}

#ifndef _WIN32
// Without the check, a FIFO waits for a writer and a device reads without end.
TEST(DxfUnusualInput, OnlyRegularFilesAreRead)
{
    // Three paths that exist but are not regular files: a FIFO, a character device and a
    // directory.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "torvane-unusual-input";
    std::filesystem::create_directories(dir);
    const std::filesystem::path fifo = dir / "pipe.dxf";
    // A FIFO already at this path would make mkfifo fail, so it is removed first.
    std::filesystem::remove(fifo);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::filesystem::path& path : {fifo, std::filesystem::path("/dev/zero"), dir}) {
        SCOPED_TRACE(path.string());
        try {
            Drawing::readFile(path);
            ADD_FAILURE() << "no error";
        } catch (const Error& error) {
            // The error must name the refused path.
            EXPECT_NE(std::string(error.what()).find(path.string()), std::string::npos) << error.what();
        }
    }
    // Removes the FIFO and its folder; a failed assertion before this line skips it.
    std::filesystem::remove_all(dir);
}
#endif

} // namespace
} // namespace torvane::dxf
