/*
 * Checks the tube-marker CSV export against a wire-list grid and a scripted host, and checks the
 * rule that adds the ".csv" extension. Each test fills the number and label-count columns through
 * the fixture. It then drives the save dialog and the overwrite question by queuing entries in the
 * host's saveChoices and answers, and reads the bytes that land in a per-test temporary folder.
 * The tests pin down the line format, the CP932 and UTF-8 encodings, the cases that write nothing,
 * and the warnings returned for texts the file cannot hold as they are.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "commands/list_layouts.h"
#include "scripted/scripted_host.h"
#include "shell/atomic_file.h"
#include "shell/error.h"
#include "wires/tube_marker_csv.h"

using namespace torvane;
namespace fs = std::filesystem;

namespace {

// Gives each test its own empty folder and a grid already laid out as a wire list, so row 0 is the
// header and data starts at row 1.
class TubeMarkerCsv : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Joining the random seed and the test name keeps two tests from sharing a folder, and a
        // run with another seed gets a fresh one.
        dir = fs::temp_directory_path() /
              ("torvane-csv-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears anything left by an earlier run that never reached TearDown; the fs::is_empty
        // check in the cancel test needs the folder to start empty.
        fs::remove_all(dir);
        fs::create_directories(dir);
        layOutWireList(grid);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Replaces the grid's data rows with one row per pair, keeping the header: two pairs give a
    // row count of 3, with data in rows 1 and 2.
    void rows(std::initializer_list<std::pair<const char*, const char*>> numbersAndCounts)
    {
        grid.setRowCount(static_cast<int>(numbersAndCounts.size()) + 1);
        int r = 1;
        for (const auto& [number, count] : numbersAndCounts) {
            grid.setCell(r, WireNumber, number);
            grid.setCell(r, WireLabelCount, count);
            ++r;
        }
    }

    fs::path dir;
    TextGrid grid;
    // Each save dialog takes the next entry of saveChoices, and each question takes the next entry
    // of answers.
    ScriptedHost host;
};

TEST_F(TubeMarkerCsv, WritesNumberThreeCommasCountAndCrLfInCp932)
{
    // Every line is the number, three commas, the count and CRLF; "R1,R2" goes out unquoted, and
    // an empty number still gives a line.
    rows({{"A12", "4"}, {"101", "8"}, {"R1,R2", "6"}, {"", "2"}, {"線番", "2"}});
    // The typed name has no extension, so the export appends ".csv", as the filename check below
    // shows.
    host.saveChoices = {(dir / "wires").string()};
    const auto written = exportTubeMarkerCsv(host, grid).written;
    ASSERT_TRUE(written);
    EXPECT_EQ(written->filename(), "wires.csv");
    EXPECT_EQ(readWholeFile(*written), "A12,,,4\r\n101,,,8\r\nR1,R2,,,6\r\n,,,2\r\n\x90\xfc\x94\xd4,,,2\r\n");
}

TEST_F(TubeMarkerCsv, Utf8OnRequest)
{
    rows({{"線番", "2"}, {"B", "4"}});
    host.saveChoices = {(dir / "u.csv").string()};
    // The options are the encoding and an optional target path; with no path, the export asks
    // through the save dialog.
    const auto written = exportTubeMarkerCsv(host, grid, {CsvEncoding::Utf8, std::nullopt}).written;
    ASSERT_TRUE(written);
    EXPECT_EQ(readWholeFile(*written), "線番,,,2\r\nB,,,4\r\n");
}

TEST_F(TubeMarkerCsv, NothingForFewerThanTwoRowsOrACancelledDialog)
{
    rows({{"ONLY", "2"}});
    host.saveChoices = {(dir / "one.csv").string()};
    const CsvExportResult single = exportTubeMarkerCsv(host, grid);
    // With a single data row the export ends as Done and reports tooFewRows before it opens any
    // dialog, so the queued choice is still unused.
    EXPECT_TRUE(single.tooFewRows && !single.written && single.end == CommandEnd::Done);
    EXPECT_EQ(host.saveChoices.size(), 1u) << "no dialog for a single row";
    rows({{"A", "2"}, {"B", "2"}});
    // A nullopt choice plays a cancelled dialog: the command ends as Cancelled and the folder
    // stays empty.
    host.saveChoices = {std::nullopt};
    const CsvExportResult cancelled = exportTubeMarkerCsv(host, grid);
    EXPECT_TRUE(!cancelled.written && cancelled.end == CommandEnd::Cancelled);
    EXPECT_TRUE(fs::is_empty(dir));
}

TEST_F(TubeMarkerCsv, ExistingFileIsReplacedOnlyAfterYes)
{
    rows({{"A", "2"}, {"B", "2"}});
    const fs::path file = dir / "w.csv";
    writeFileAtomically(file, "old");
    host.saveChoices = {file.string(), file.string()};
    // The first overwrite question is answered No, so the old content stays; the second is
    // answered Yes and the file is replaced.
    host.answers = {false, true};
    EXPECT_FALSE(exportTubeMarkerCsv(host, grid).written);
    EXPECT_EQ(readWholeFile(file), "old");
    EXPECT_TRUE(exportTubeMarkerCsv(host, grid).written);
    EXPECT_EQ(readWholeFile(file), "A,,,2\r\nB,,,2\r\n");
    EXPECT_EQ(host.questions, (std::vector<std::string>{OverwriteQuestion, OverwriteQuestion}));
}

TEST_F(TubeMarkerCsv, AFileTheCallerNamesIsWrittenWithoutAsking)
{
    rows({{"A", "2"}, {"B", "2"}});
    const fs::path file = dir / "given.txt";
    writeFileAtomically(file, "old");
    // A path given by the caller skips the dialog, the overwrite question and the extension rule,
    // so "given.txt" keeps its name.
    const CsvExportResult result = exportTubeMarkerCsv(host, grid, {CsvEncoding::Cp932, file});
    EXPECT_EQ(result.written, file) << "no extension rule either";
    EXPECT_EQ(readWholeFile(file), "A,,,2\r\nB,,,2\r\n");
    EXPECT_TRUE(host.questions.empty());
}

TEST_F(TubeMarkerCsv, AFailedWriteLeavesNoFile)
{
    rows({{"A", "2"}, {"B", "2"}});
    // The parent folder does not exist: the write throws IoError, and the folder is not created on
    // the way.
    host.saveChoices = {(dir / "missing-folder" / "w.csv").string()};
    EXPECT_THROW(exportTubeMarkerCsv(host, grid).written, IoError);
    EXPECT_FALSE(fs::exists(dir / "missing-folder"));
}

// The file keeps the printer's layout (no quoting); what it cannot hold as the list shows it is
// named in a warning with its row, and the text is written all the same.
TEST_F(TubeMarkerCsv, TextsTheFileCannotHoldAsTheyAreAreWarnedAbout)
{
    struct Case {
        const char* number;
        CsvEncoding encoding;
        const char* warning; // "" for none
    };
    // By this table "=1" passes while "=1+2", "+1", "-1" and "@A" are warned about, and "€5" is
    // warned about only under CP932. Control characters appear escaped in the warning text, and
    // "R1,\x1b[2J" reports only its comma.
    const Case cases[] = {
        {"A12", CsvEncoding::Cp932, ""},
        {"線番", CsvEncoding::Cp932, ""},
        {"=1", CsvEncoding::Cp932, ""},
        {"€5", CsvEncoding::Cp932, "row 1: wire number \"€5\" holds characters CP932 cannot hold"},
        {"R1,R2", CsvEncoding::Cp932, "row 1: wire number \"R1,R2\" holds a comma"},
        {"R\"1", CsvEncoding::Utf8, "row 1: wire number \"R\"1\" holds a double quote"},
        {"A\r\nB", CsvEncoding::Cp932, "row 1: wire number \"A\\r\\nB\" holds a line break"},
        {"R1,\x1b[2J", CsvEncoding::Utf8, "row 1: wire number \"R1,\\x1b[2J\" holds a comma"},
        {"=1+2", CsvEncoding::Utf8, "row 1: wire number \"=1+2\" begins with \"=\"; a spreadsheet"},
        {"+1", CsvEncoding::Utf8, "begins with \"+\""},
        {"-1", CsvEncoding::Utf8, "begins with \"-\""},
        {"@A", CsvEncoding::Utf8, "begins with \"@\""},
        {"€5", CsvEncoding::Utf8, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        rows({{c.number, "2"}, {"B", "4"}});
        const fs::path file = dir / "w.csv";
        // The path is given, so each case replaces the same file without a question.
        const CsvExportResult result = exportTubeMarkerCsv(host, grid, {c.encoding, file});
        ASSERT_EQ(result.written, file);
        const std::vector<std::string> warnings = result.warnings;
        if (*c.warning == '\0') {
            EXPECT_TRUE(warnings.empty()) << warnings.front();
            continue;
        }
        ASSERT_EQ(warnings.size(), 1U);
        // Matching a substring lets a case pin down only the start of a longer warning.
        EXPECT_NE(warnings[0].find(c.warning), std::string::npos) << warnings[0];
        // Warnings come back in the result and are not shown as host messages.
        EXPECT_TRUE(host.messages.empty());
    }
    // The text is written as it is, never dropped: "?" stands where CP932 has no character.
    rows({{"€5", "2"}, {"B", "4"}});
    exportTubeMarkerCsv(host, grid, {CsvEncoding::Cp932, dir / "w.csv"});
    EXPECT_EQ(readWholeFile(dir / "w.csv"), "?5,,,2\r\nB,,,4\r\n");
}

TEST(CsvFileName, ExtensionRule)
{
    struct Case {
        const char* typed;
        const char* used;
    };
    // ".csv" is appended unless the name already ends in it, in any case; a dot in a folder name,
    // after either slash, does not count, and "wires.txt" becomes "wires.txt.csv".
    for (const Case& c :
         {Case{"wires", "wires.csv"}, Case{"wires.txt", "wires.txt.csv"}, Case{"WIRES.CSV", "WIRES.CSV"},
          Case{"a.Csv", "a.Csv"}, Case{"dir.v2/wires", "dir.v2/wires.csv"}, Case{"dir.v2\\wires", "dir.v2\\wires.csv"},
          Case{".csv", ".csv"}})
        EXPECT_EQ(withCsvExtension(c.typed), c.used) << c.typed;
}

} // namespace
