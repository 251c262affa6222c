// The drawing check's own keys in the settings file: read beside [Settei], checked, written back.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "check/check_settings.h"
#include "shell/atomic_file.h"
#include "shell/error.h"

using namespace torvane;
using ::testing::HasSubstr;
namespace fs = std::filesystem;

namespace {

// Each test gets its own directory under the system temp path and removes it in TearDown, so no
// test reads a settings file another test left behind.
class CheckSettingsFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The random seed of the run and the test's own name both go into the directory name, so
        // two tests of one run never write into the same place.
        dir = fs::temp_directory_path() /
              ("torvane-check-settings-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
        file = dir / "torvane.ini";
    }
    void TearDown() override { fs::remove_all(dir); }

    // Writes the given text as the whole settings file, then reads it back with MustExist and the
    // same '.' argument that the save calls below pass, so a missing file here would throw rather
    // than fall back to defaults.
    CheckSettings load(const std::string& text)
    {
        writeFileAtomically(file, text);
        return loadCheckSettings(file, SettingsFileRule::MustExist, '.');
    }

    fs::path dir, file;
};

TEST_F(CheckSettingsFile, ReadsItsSectionAndKeepsDefaultsOtherwise)
{
    // NEARDIST stays at its default of 1.0 for an absent file read under MayBeAbsent, for a file
    // with no check section, and for an empty value; a section and key written in lower case are
    // still read, giving 2.5.
    EXPECT_EQ(loadCheckSettings(dir / "absent.ini", SettingsFileRule::MayBeAbsent).NEARDIST, 1.0);
    EXPECT_EQ(load("[Settei]\nWILAY=WIRE\n").NEARDIST, 1.0);
    EXPECT_EQ(load("[Settei]\n[check]\nneardist = 2.5\n").NEARDIST, 2.5);
    EXPECT_EQ(load("[Settei]\n[Check]\nNEARDIST=\n").NEARDIST, 1.0);
    // The same absent file read under MustExist throws instead of giving defaults.
    EXPECT_THROW(loadCheckSettings(dir / "absent.ini", SettingsFileRule::MustExist), SettingsError);
}

TEST_F(CheckSettingsFile, RefusesDistancesOutsideTheirRange)
{
    // Each value is refused: below 0.1, negative, above 100, finite but huge, not a number at all,
    // NaN, infinite either way, overflowing a double, or a number followed by other text.
    for (const char* value : {"0.05", "-1", "101", "1e300", "far", "nan", "inf", "-inf", "1e400", "2,5x"}) {
        try {
            load(std::string("[Settei]\n[Check]\nNEARDIST=") + value + "\n");
            // Reaching this line means load returned, so the value was accepted.
            ADD_FAILURE() << value << " was taken";
        } catch (const SettingsError& e) {
            // The message names the file, the section and the key, whatever the refused value was.
            EXPECT_THAT(e.what(), HasSubstr("torvane.ini: [Check] NEARDIST = ")) << value;
            EXPECT_THAT(e.what(), HasSubstr("at least 0.1 and at most 100")) << value;
        }
    }
}

TEST_F(CheckSettingsFile, IsWrittenWithTheSettingsAndKeepsTheRest)
{
    // Besides the check section, the file holds a comment line and a key the check does not know;
    // both must survive the save, and NEARDIST=3 must be replaced in place.
    writeFileAtomically(file, "; mine\n[Settei]\nWILAY=W2\n[Check]\nNEARDIST=3\nOTHER=x\n");
    Settings settings;
    settings.wiringLayers = "W2";
    CheckSettings check;
    check.NEARDIST = 0.5;
    saveSettings(settings, file, '.', checkSettingsEntries(check, '.'));
    const std::string text = readWholeFile(file);
    EXPECT_THAT(text, HasSubstr("; mine\n[Settei]\nWILAY=W2\n"));
    EXPECT_THAT(text, HasSubstr("[Check]\nNEARDIST=0.5\nOTHER=x\n"));
    // Reading the saved file back gives the saved distance, and the general settings written in
    // the same call are still read as before.
    EXPECT_EQ(loadCheckSettings(file, SettingsFileRule::MustExist, '.').NEARDIST, 0.5);
    EXPECT_EQ(loadSettings(file, SettingsFileRule::MustExist, '.').wiringLayers, "W2");
}

TEST_F(CheckSettingsFile, ReadsNamesAndSeveritiesPerKind)
{
    // Severities are keyed by lower-case, hyphenated kind names; "OFF" and "warning" are taken in
    // either case, and an empty value leaves the kind as found.
    const CheckSettings read =
        load("[Settei]\n[Check]\nRAILNAMES=P24,0V\nSYMDIST=0.5\n[CheckSeverity]\ndangling-end=OFF\n"
             "t-joint=warning\nnear-miss=\n");
    EXPECT_EQ(read.RAILNAMES, "P24,0V");
    // A key the file leaves out keeps the value a default-constructed CheckSettings has.
    EXPECT_EQ(read.SPARENAMES, CheckSettings{}.SPARENAMES);
    EXPECT_EQ(read.SYMDIST, 0.5);
    EXPECT_EQ(read.severityOf(FindingKind::DanglingEnd), SeverityRule::Off);
    EXPECT_EQ(read.severityOf(FindingKind::TJoint), SeverityRule::Warning);
    EXPECT_EQ(read.severityOf(FindingKind::NearMiss), SeverityRule::AsFound);
    // A severity word outside the known set is refused, not ignored.
    EXPECT_THROW(load("[Settei]\n[CheckSeverity]\nt-joint=fatal\n"), SettingsError);

    // Written back as read.
    saveSettings(Settings{}, file, '.', checkSettingsEntries(read, '.'));
    // The empty near-miss entry is written back empty and in its place, not dropped.
    EXPECT_THAT(readWholeFile(file), HasSubstr("[CheckSeverity]\nt-joint=warning\nnear-miss=\n"));
    // The reread settings equal the first read ones field for field, severities included.
    EXPECT_EQ(loadCheckSettings(file, SettingsFileRule::MustExist, '.'), read);
}

} // namespace
