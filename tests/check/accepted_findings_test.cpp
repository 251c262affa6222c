// The accepted findings' file: read, matched by kind, drawing and the set of handles, written
// sorted and atomically, and refused when another program changed it meanwhile.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "check/accepted_findings.h"
#include "shell/atomic_file.h"
#include "shell/error.h"

using namespace torvane;
using ::testing::HasSubstr;
namespace fs = std::filesystem;

namespace {

// Each test gets its own temporary directory, named from the random seed and the test's name, and
// removed afterwards; file is the path fileFor gives for a drawing in that directory.
class AcceptedFindingsFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = fs::temp_directory_path() /
              ("torvane-accepted-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
        file = AcceptedFindings::fileFor(dir / "sheet1.dxf");
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir, file;
};

TEST_F(AcceptedFindingsFile, MatchesByKindDrawingAndHandlesAndWritesSortedLines)
{
    EXPECT_EQ(file.filename(), "torvane-accepted.txt");
    AcceptedFindings accepted = AcceptedFindings::read(file); // none yet
    EXPECT_TRUE(accepted.entries().empty());
    EXPECT_TRUE(accepted.add(FindingKind::TJoint, "sheet2.dxf", {"2F", "1A"}, "strip\tjoins"));
    EXPECT_TRUE(accepted.add(FindingKind::DanglingEnd, "sheet1.dxf", {"17F"}, "spare"));
    // Handles match as a set, so "1A,2F" in either order is the same finding and add refuses it.
    EXPECT_FALSE(accepted.add(FindingKind::TJoint, "sheet2.dxf", {"1A", "2F"}, "again"));
    accepted.write(file);
    const std::string text = readWholeFile(file);
    // Lines are sorted, so dangling-end comes before t-joint even though it was added later;
    // handles are written sorted and comma-joined, and the tab in the reason becomes a space.
    EXPECT_THAT(text, HasSubstr("\ndangling-end\tsheet1.dxf\t17F\tspare\nt-joint\tsheet2.dxf\t1A,2F\tstrip joins\n"));

    const AcceptedFindings again = AcceptedFindings::read(file);
    ASSERT_NE(again.find(FindingKind::TJoint, "sheet2.dxf", {"2F", "1A"}), nullptr);
    EXPECT_EQ(again.find(FindingKind::TJoint, "sheet2.dxf", {"2F", "1A"})->reason, "strip joins");
    EXPECT_EQ(again.find(FindingKind::NearMiss, "sheet2.dxf", {"2F", "1A"}), nullptr);
    EXPECT_EQ(again.find(FindingKind::TJoint, "sheet1.dxf", {"2F", "1A"}), nullptr);
    EXPECT_EQ(again.find(FindingKind::TJoint, "sheet2.dxf", {"2F"}), nullptr);
    EXPECT_EQ(again.text(), text); // comments kept, nothing reordered
}

TEST_F(AcceptedFindingsFile, RefusesBadLinesAndFilesChangedMeanwhile)
{
    writeFileAtomically(file, "# mine\nt-joint\tsheet1.dxf\t2F\tok\nt-joints\tsheet1.dxf\t2F\tok\n");
    try {
        AcceptedFindings::read(file);
        ADD_FAILURE() << "read";
    } catch (const IoError& e) {
        EXPECT_THAT(e.what(), HasSubstr("torvane-accepted.txt:3: not an accepted finding"));
    }
    writeFileAtomically(file, "t-joint\tsheet1.dxf\t2F\tok\n");
    AcceptedFindings accepted = AcceptedFindings::read(file);
    accepted.add(FindingKind::NearMiss, "sheet1.dxf", {"30"}, "x");
    // Another program rewrites the file after it was read; write must refuse and leave that
    // content in place.
    writeFileAtomically(file, "t-joint\tsheet1.dxf\t2F\tchanged by another program\n");
    EXPECT_THROW(accepted.write(file), StaleFileError);
    EXPECT_THAT(readWholeFile(file), HasSubstr("changed by another program"));

    // Reading a missing file gives no entries, yet write still refuses when the file has appeared
    // since.
    AcceptedFindings fresh = AcceptedFindings::read(dir / "none.txt");
    fresh.add(FindingKind::NearMiss, "sheet1.dxf", {"30"}, "x");
    writeFileAtomically(dir / "none.txt", "made meanwhile\n");
    EXPECT_THROW(fresh.write(dir / "none.txt"), StaleFileError);
}

} // namespace
