/*
 * Tests the CSV export of the terminal list: each data row becomes one CRLF-ended line of
 * inscription 1, inscription 2, an empty field and " 1", written in CP932 unless UTF-8 is asked
 * for. The fixture gives each test its own temporary directory and a laid-out grid whose No, sheet
 * and number columns hold text that must not reach the file. The host supplies the save-dialog
 * choices and the overwrite answers in order, and exportTerminalCsv returns the written path, if
 * any, along with its warnings.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "commands/list_layouts.h"
#include "scripted/scripted_host.h"
#include "shell/atomic_file.h"
#include "terminals/terminal_csv.h"

using namespace torvane;
namespace fs = std::filesystem;

namespace {

class TerminalCsv : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The random seed and the test's name make the directory unique per test; it is emptied
        // before use and removed in TearDown.
        dir = fs::temp_directory_path() /
              ("torvane-tbcsv-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        layOutTerminalList(grid);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Rows of 記名１ and 記名２; the other columns hold text that must not be written.
    void rows(std::initializer_list<std::pair<const char*, const char*>> inscriptions)
    {
        grid.setRowCount(static_cast<int>(inscriptions.size()) + 1);
        int r = 1;
        for (const auto& [first, second] : inscriptions) {
            grid.setCell(r, TerminalNo, std::to_string(r));
            grid.setCell(r, TerminalSheet, "S");
            grid.setCell(r, TerminalNumber, std::string(first) + second);
            grid.setCell(r, TerminalInscription1, first);
            grid.setCell(r, TerminalInscription2, second);
            ++r;
        }
    }

    fs::path dir;
    TextGrid grid;
    ScriptedHost host;
};

TEST_F(TerminalCsv, WritesBothInscriptionsAndAQuantityOfOneInCp932)
{
    // The file name gets .csv added. A row with both inscriptions empty is written with a single
    // space in its first field, and the comma in ,102 is written as it stands.
    rows({{"TB1", "-12"}, {"", ""}, {"X1", ""}, {"101", ",102"}, {"端子", "台"}});
    host.saveChoices = {(dir / "terminals").string()};
    const auto written = exportTerminalCsv(host, grid).written;
    ASSERT_TRUE(written);
    EXPECT_EQ(written->filename(), "terminals.csv");
    EXPECT_EQ(readWholeFile(*written), "TB1,-12,, 1\r\n"
                                       " ,,, 1\r\n"
                                       "X1,,, 1\r\n"
                                       "101,,102,, 1\r\n"
                                       "\x92\x5b\x8e\x71,\x91\xe4,, 1\r\n");
}

TEST_F(TerminalCsv, Utf8OnRequest)
{
    rows({{"端子", "台"}, {"B", ""}});
    host.saveChoices = {(dir / "u.CSV").string()};
    // An existing CSV extension is kept whatever its case, so u.CSV is not renamed.
    const auto written = exportTerminalCsv(host, grid, {CsvEncoding::Utf8, std::nullopt}).written;
    ASSERT_TRUE(written);
    EXPECT_EQ(written->filename(), "u.CSV");
    EXPECT_EQ(readWholeFile(*written), "端子,台,, 1\r\nB,,, 1\r\n");
}

TEST_F(TerminalCsv, NothingForOneRowACancelledDialogOrTheAnswerNo)
{
    rows({{"ONLY", ""}});
    host.saveChoices = {(dir / "one.csv").string()};
    EXPECT_FALSE(exportTerminalCsv(host, grid).written);
    EXPECT_EQ(host.saveChoices.size(), 1u) << "no dialog for a single row";

    rows({{"A", ""}, {"B", ""}});
    host.saveChoices = {std::nullopt};
    EXPECT_FALSE(exportTerminalCsv(host, grid).written);
    EXPECT_TRUE(fs::is_empty(dir));

    const fs::path existing = dir / "t.txt.csv";
    writeFileAtomically(existing, "old");
    // t.txt gets .csv appended and so names the existing file; the first answer declines the
    // overwrite and leaves old in place, and the second allows it.
    host.saveChoices = {(dir / "t.txt").string(), (dir / "t.txt").string()};
    host.answers = {false, true};
    EXPECT_FALSE(exportTerminalCsv(host, grid).written);
    EXPECT_EQ(readWholeFile(existing), "old");
    EXPECT_EQ(exportTerminalCsv(host, grid).written, existing);
    EXPECT_EQ(readWholeFile(existing), "A,,, 1\r\nB,,, 1\r\n");
    EXPECT_EQ(host.questions, (std::vector<std::string>{OverwriteQuestion, OverwriteQuestion}));
}

// Both inscriptions are checked, each warning naming its row.
TEST_F(TerminalCsv, InscriptionsTheFileCannotHoldAreWarnedAboutByRow)
{
    rows({{"TB1", "12"}, {"X,1", "€"}, {"端子", "台"}});
    // An explicit encoding and path skip the dialog; both warnings come from row 2, where X,1 is
    // written unchanged and € becomes ?.
    const CsvExportResult result = exportTerminalCsv(host, grid, {CsvEncoding::Cp932, dir / "t.csv"});
    ASSERT_TRUE(result.written);
    const std::vector<std::string> warnings = result.warnings;
    ASSERT_EQ(warnings.size(), 2U);
    EXPECT_EQ(warnings[0].rfind("row 2: terminal text \"X,1\" holds a comma", 0), 0U) << warnings[0];
    EXPECT_EQ(warnings[1].rfind("row 2: terminal text \"€\" holds characters CP932", 0), 0U) << warnings[1];
    EXPECT_EQ(readWholeFile(dir / "t.csv"), "TB1,12,, 1\r\nX,1,?,, 1\r\n\x92\x5b\x8e\x71,\x91\xe4,, 1\r\n");
}

} // namespace
