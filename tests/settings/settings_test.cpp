/*
 * Tests for reading and writing the program's settings file: loading, full and changed-only saves,
 * number parsing with either decimal separator, refusal of files that are not settings files,
 * diagram size checks, the dialog field helpers and the platform rule for the file's location.
 * Each fixture test gets its own temporary folder and writes its input with writeFileAtomically.
 * It checks the result byte for byte with readWholeFile. defaultLines gives the key order and
 * default texts that a save writes for keys the file lacks.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "settings/settings.h"
#include "shell/atomic_file.h"
#include "shell/error.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace torvane {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// Every key with its default, in file order, as a new file holds them.
const std::vector<std::string> defaultLines = {
    "WILAY=WIRE",
    "WICO=256",
    "KPLAY=WIRE",
    "KPNAME=CMARK",
    "SBALY=*SENBAN*",
    "SBNAME=*SENBAN*",
    "SBATT=SENBAN",
    "TBLAY=*WIRE*",
    "TBNAME=INCIR*,OUTCIR*",
    "TBATT=NAME",
    "TBATT1=NAME1",
    "SHLAY=TITLE",
    "SHNAME=TITLE",
    "SHATT=ZSHEET",
    "TBBOXH=5",
    "TBBOXW=15",
    "TBTXTH=2.5",
    "TBTXTW=0.8",
    "RYLAY=WIRE",
    "RYCOIL=COIL*,CR2*,THR2*",
    "RYACON=ACON*,THRA*,TMRA*",
    "RYBCON=BCON*,THRB*,TMRB*",
    "RYSPEC=SPEC",
};

// Appends lineEnd after every line, the last one too, so {"A", "B"} with "\n" gives "A\nB\n" and
// an empty list gives an empty string; this matches files whose last key line ends in a line end.
std::string joinLines(const std::vector<std::string>& lines, const std::string& lineEnd)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + lineEnd;
    return text;
}

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempFolder {
public:
    // The folder name carries one number from std::random_device; create_directories also makes
    // the temporary folder's parents if needed.
    TempFolder() : path_(fs::temp_directory_path() / ("torvane-settings-" + std::to_string(std::random_device{}())))
    {
        fs::create_directories(path_);
    }
    ~TempFolder()
    {
        // The error_code overload keeps the destructor from throwing when the folder is already
        // gone or cannot be removed.
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    // Copying is deleted so that no two objects remove the same folder.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

class SettingsFileTest : public ::testing::Test {
protected:
    // Writes the bytes as given, with no line-end translation, under the test's folder and returns
    // the full path for the calls under test.
    fs::path write(const std::string& name, const std::string& bytes)
    {
        const fs::path file = folder_ / name;
        writeFileAtomically(file, bytes);
        return file;
    }

    // temp_ must stay declared before folder_: members are built in declaration order, and folder_
    // is bound to the path temp_ holds.
    TempFolder temp_;
    const fs::path& folder_ = temp_.path();
};

TEST_F(SettingsFileTest, FirstStartGivesDefaultsAndSaveCreatesEveryKeyInOrder)
{
    // The two folders above the file do not exist yet, so the save must create them.
    const fs::path file = folder_ / "new" / "folder" / "torvane.ini";
    const Settings settings = loadSettings(file, '.');
    EXPECT_EQ(settings, Settings{});
    // Loading an absent file gives the defaults and must not create the file.
    EXPECT_FALSE(fs::exists(file));

    saveSettings(settings, file, '.');
    // A new file is the section header followed by every key in table order, each line ending in
    // "\n".
    EXPECT_EQ(readWholeFile(file), "[Settei]\n" + joinLines(defaultLines, "\n"));
}

TEST_F(SettingsFileTest, MissingKeysTakeTheirDefaultsAndAreWrittenAtExit)
{
    // The lowercase section and key and the spaces around '=' must still read; the save rewrites
    // the known line as "RYLAY=LAYER2" but leaves the header "[settei]" as it was.
    const fs::path file = write("torvane.ini", "[settei]\nrylay = LAYER2\nTBBOXW=20\n");
    Settings expected;
    expected.relayLayers = "LAYER2";
    expected.diagramBoxWidth = 20.0;
    const Settings settings = loadSettings(file, '.');
    EXPECT_EQ(settings, expected);

    saveSettings(settings, file, '.');
    const std::string text = readWholeFile(file);
    // Keys already in the file keep their place; the missing ones follow in table order, starting
    // with WILAY and WICO.
    EXPECT_THAT(text, ::testing::StartsWith("[settei]\nRYLAY=LAYER2\nTBBOXW=20\nWILAY=WIRE\nWICO=256\n"));
    for (const std::string& line : defaultLines) {
        // These two keys were in the file with other values, so their default lines must not
        // appear.
        if (!line.starts_with("RYLAY=") && !line.starts_with("TBBOXW=")) {
            EXPECT_THAT(text, HasSubstr("\n" + line + "\n"));
        }
    }
    // Reloading what was saved gives the same settings, so the rewritten lines read back.
    EXPECT_EQ(loadSettings(file, '.'), expected);
}

TEST_F(SettingsFileTest, NumberThatDoesNotReadKeepsItsDefaultAndIsNamed)
{
    const struct {
        const char* line;
        char separator;
        // A null pointer marks values that fall back to the default silently, such as empty text,
        // blanks or an empty quoted pair, rather than being reported.
        const char* unreadable; // the text named, or nullptr for an empty value
    } cases[] = {
        {"TBBOXH=abc", '.', "abc"},     {"TBBOXH=", '.', nullptr},     {"TBBOXH=1.2.3", '.', "1.2.3"},
        {"TBBOXH=  ", '.', nullptr},    {"TBBOXH=2,5", '.', "2,5"},    {"TBBOXH=2.5", ',', "2.5"},
        {"TBBOXH=1e999", '.', "1e999"}, {"TBBOXH=\"\"", '.', nullptr},
    };
    for (const auto& c : cases) {
        const fs::path file =
            write("torvane.ini", std::string("[Settei]\n") + c.line + "\nTBTXTW=0" + c.separator + "5\n");
        // The separator decides what reads: "2,5" fails with '.' and "2.5" fails with ','; "1e999"
        // is out of the double range, so it is reported too.
        const LoadedSettings loaded = readSettings(file, SettingsFileRule::MayBeAbsent, c.separator);
        EXPECT_EQ(loaded.settings.diagramBoxHeight, 5.0) << c.line;
        EXPECT_EQ(loaded.settings.diagramTextWidth, 0.5) << c.line << ": the next number still reads";
        std::vector<UnreadableSetting> expected;
        if (c.unreadable)
            expected.push_back({"TBBOXH", c.unreadable});
        EXPECT_EQ(loaded.unreadable, expected) << c.line;
        // The plain load must give the same settings as the detailed read, with the unreadable
        // value kept at its default.
        EXPECT_EQ(loadSettings(file, c.separator), loaded.settings) << c.line;
    }
}

TEST_F(SettingsFileTest, SavingChangesWritesOnlyTheChangedKeysIntoTheFileAsItIsNow)
{
    const fs::path file = write("torvane.ini", "; kept by hand\r\n"
                                               "[Settei]\r\n"
                                               "WILAY=MYWIRE\r\n"
                                               "TBBOXH=7,5\r\n"
                                               "TBBOXW=abc\r\n"
                                               "OLDKEY=kept\r\n"
                                               "\r\n"
                                               "[Window]\r\n"
                                               "Left=10\r\n");
    const LoadedSettings loaded = readSettings(file, SettingsFileRule::MayBeAbsent, '.');
    // With '.' as the separator both "7,5" and "abc" are unreadable, so both keys keep their
    // defaults.
    ASSERT_EQ(loaded.unreadable.size(), 2u);

    // Another program changes the file meanwhile; then the user changes two settings.
    const std::string edited = "; kept by hand\r\n"
                               "[Settei]\r\n"
                               "WILAY=EDITED\r\n"
                               "TBBOXH=7,5\r\n"
                               "TBBOXW=abc\r\n"
                               "OLDKEY=kept\r\n"
                               "RYLAY=OTHER\r\n"
                               "\r\n"
                               "[Window]\r\n"
                               "Left=10\r\n";
    // The file changes on disk after the load, so the save must work from the file as it is now,
    // not as it was read.
    writeFileAtomically(file, edited);
    Settings changed = loaded.settings;
    changed.relayLayers = "RELAY";
    changed.diagramTextWidth = 1.5;
    // Only RYLAY and TBTXTW differ between old and new. WILAY=EDITED from the other program stays,
    // and the two unreadable lines are not overwritten with defaults.
    saveChangedSettings(loaded.settings, changed, file, '.');
    std::string expected = edited;
    // 11 is the length of "RYLAY=OTHER"; the key that the other program added takes the new value
    // in place.
    expected.replace(expected.find("RYLAY=OTHER"), 11, "RYLAY=RELAY");
    // The missing key goes after the last key line of the section, before the blank line; the + 2
    // steps past that line's "\r\n". It also uses the file's CRLF line ends.
    expected.insert(expected.find("\r\n\r\n[Window]") + 2, "TBTXTW=1.5\r\n");
    EXPECT_EQ(readWholeFile(file), expected);
}

TEST_F(SettingsFileTest, SavingNoChangeWritesNothingAndANewFileGetsEveryKey)
{
    const fs::path missing = folder_ / "new" / "folder" / "torvane.ini";
    // With nothing changed the call returns an empty result and creates neither the file nor its
    // folders.
    EXPECT_TRUE(saveChangedSettings(Settings{}, Settings{}, missing, '.').empty());
    EXPECT_FALSE(fs::exists(missing.parent_path()));

    Settings changed;
    changed.diagramBoxWidth = 20.0;
    saveChangedSettings(Settings{}, changed, missing, '.');
    std::vector<std::string> lines = defaultLines;
    // Index 15 of defaultLines is TBBOXW; a whole number is written without a fraction, as "20".
    lines[15] = "TBBOXW=20";
    EXPECT_EQ(readWholeFile(missing), "[Settei]\n" + joinLines(lines, "\n"));

#ifndef _WIN32
    // Unchanged settings leave the file itself in place, not a copy of it.
    struct stat before {};
    ASSERT_EQ(::stat(missing.c_str(), &before), 0);
    saveChangedSettings(changed, changed, missing, '.');
    struct stat after {};
    ASSERT_EQ(::stat(missing.c_str(), &after), 0);
    // The same inode shows the file was not rewritten, since an atomic write would put a new file
    // in place.
    EXPECT_EQ(before.st_ino, after.st_ino);
#endif
}

TEST_F(SettingsFileTest, EveryValueReadsBackWithEitherSeparator)
{
    Settings settings;
    settings.wiringLayers = "配線";
    settings.wiringColour = "1";
    settings.junctionMarkBlocks = "交点マーク";
    settings.wireNumberLayers = "*SENBAN*,*線番*";
    settings.terminalBlocks = "INCIR*,OUTCIR*,TB?";
    // The texts cover wildcards, surrounding blanks, an empty value, quotes and non-ASCII text,
    // all of which must read back unchanged.
    settings.terminalTag = " NAME ";
    settings.sheetNumberTag = "";
    settings.relayLayers = "LAYER2";
    settings.coilBlocks = "'COIL*'";
    settings.diagramBoxHeight = 0.1;
    settings.diagramBoxWidth = 123456.789;
    settings.diagramTextHeight = 1e-7;
    settings.diagramTextWidth = 1.0 / 3.0;

    for (const char separator : {'.', ','}) {
        SCOPED_TRACE(separator);
        const fs::path file = folder_ / (std::string("sep") + separator + ".ini");
        saveSettings(settings, file, separator);
        Settings expected = settings;
        expected.diagramTextWidth = *parseDecimal(std::string("0") + separator + "333333333333333", separator);
        const Settings loaded = loadSettings(file, separator);
        EXPECT_EQ(loaded, expected);
        // Numbers are written with the separator in use, so 123456.789 appears as "123456,789"
        // when ',' is the separator.
        EXPECT_THAT(readWholeFile(file), HasSubstr(std::string("TBBOXW=123456") + separator + "789\n"));

        // A second round changes nothing.
        const std::string first = readWholeFile(file);
        // Saving the reloaded settings gives identical bytes, so a load and save reach a fixed
        // point after the first round.
        saveSettings(loaded, file, separator);
        EXPECT_EQ(readWholeFile(file), first);
    }
}

TEST_F(SettingsFileTest, SaveKeepsUnknownKeysSectionsCommentsAndLineEnds)
{
    const fs::path file = write("torvane.ini", "; written by hand\r\n"
                                               "[Settei]\r\n"
                                               "WILAY=MYWIRE\r\n"
                                               "OLDKEY=kept\r\n"
                                               "\r\n"
                                               "[Window]\r\n"
                                               "Left=10\r\n");
    const Settings settings = loadSettings(file, '.');
    EXPECT_EQ(settings.wiringLayers, "MYWIRE");
    saveSettings(settings, file, '.');

    std::vector<std::string> keys = defaultLines;
    // The file's own WILAY value replaces the default, and the unknown OLDKEY keeps its place
    // right after it. The missing keys follow with CRLF ends, then the blank line, the other
    // section and the comment, all as they were.
    keys.front() = "WILAY=MYWIRE";
    keys.insert(keys.begin() + 1, "OLDKEY=kept");
    EXPECT_EQ(readWholeFile(file), "; written by hand\r\n[Settei]\r\n" + joinLines(keys, "\r\n") +
                                       "\r\n"
                                       "[Window]\r\n"
                                       "Left=10\r\n");
}

TEST_F(SettingsFileTest, ByteOrderMarkIsSkippedAndKept)
{
    // The three leading bytes are the UTF-8 byte order mark, which must not become part of the
    // section header.
    const fs::path file = write("torvane.ini", "\xEF\xBB\xBF[Settei]\nWILAY=ワイヤ\n");
    const Settings settings = loadSettings(file, '.');
    EXPECT_EQ(settings.wiringLayers, "ワイヤ");
    saveSettings(settings, file, '.');
    EXPECT_EQ(readWholeFile(file),
              "\xEF\xBB\xBF[Settei]\nWILAY=ワイヤ\n" + joinLines({defaultLines.begin() + 1, defaultLines.end()}, "\n"));
}

TEST_F(SettingsFileTest, FileThatCannotBeReadOrWrittenIsNamed)
{
    const fs::path folderInstead = folder_ / "torvane.ini";
    // A folder with something inside stands where the file should be, so the load fails with a
    // SettingsError naming the path.
    fs::create_directories(folderInstead / "inside");
    try {
        loadSettings(folderInstead, '.');
        FAIL() << "no error";
    } catch (const SettingsError& error) {
        EXPECT_THAT(error.what(), HasSubstr(folderInstead.string()));
    }

    // A path whose parent is a plain file loads as absent, giving the defaults; only the save
    // fails, with an IoError naming the path.
    const fs::path underAFile = write("plain", "x") / "torvane.ini";
    EXPECT_EQ(loadSettings(underAFile, '.'), Settings{});
    try {
        saveSettings(Settings{}, underAFile, '.');
        FAIL() << "no error";
    } catch (const IoError& error) {
        EXPECT_THAT(error.what(), HasSubstr(underAFile.string()));
    }
}

TEST_F(SettingsFileTest, NamedFileMustExistTheUsualPlaceMayBeAbsent)
{
    const fs::path file = folder_ / "typo.ini";
    // The same missing file is fine under MayBeAbsent and an error naming it under MustExist.
    EXPECT_EQ(loadSettings(file, SettingsFileRule::MayBeAbsent, '.'), Settings{});
    try {
        loadSettings(file, SettingsFileRule::MustExist, '.');
        FAIL() << "no error";
    } catch (const SettingsError& error) {
        EXPECT_THAT(error.what(), HasSubstr(file.string() + ": the settings file does not exist"));
    }
    write("typo.ini", "[Settei]\nWILAY=W2\n");
    EXPECT_EQ(loadSettings(file, SettingsFileRule::MustExist, '.').wiringLayers, "W2");
}

// What is not a settings file is refused by the load and left untouched by the save; a file
// with nothing in it is one without keys.
TEST_F(SettingsFileTest, FileThatIsNotASettingsFileIsNamedAndLeftAlone)
{
    struct Case {
        const char* name;
        std::string bytes;
        // An empty text means the bytes load as a file without keys, giving the defaults, and no
        // error is expected.
        const char* fault; // empty: the defaults
    };
    const Case cases[] = {
        {"binary",
         std::string("\x7F"
                     "ELF\x02\x01\x01\0\0\0",
                     10),
         "binary data"},
        {"UTF-16", std::string("\xFF\xFE[\0S\0]\0", 8), "UTF-16 text"},
        {"UTF-16 without BOM", std::string("[\0S\0e\0t\0t\0e\0i\0]\0", 16), "binary data"},
        {"another INI file", "[Window]\nLeft=10\n", "no [Settei] section"},
        {"a drawing", "  0\nSECTION\n  2\nHEADER\n", "no [Settei] section"},
        {"empty", "", ""},
        {"blank lines", "\r\n\r\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = write("torvane.ini", c.bytes);
        if (*c.fault == '\0') {
            EXPECT_EQ(loadSettings(file, '.'), Settings{});
            continue;
        }
        // Both the load and a full save must refuse the file with the same message.
        for (const bool saving : {false, true}) {
            try {
                // Casting both arms to void gives the conditional one type, so either call can
                // stand in one expression.
                saving ? static_cast<void>(saveSettings(Settings{}, file, '.'))
                       : static_cast<void>(loadSettings(file, '.'));
                ADD_FAILURE() << "no error";
            } catch (const SettingsError& error) {
                EXPECT_THAT(error.what(), HasSubstr(file.string() + ": not a settings file"));
                EXPECT_THAT(error.what(), HasSubstr(c.fault));
            }
        }
        // The refused save leaves the original bytes untouched.
        EXPECT_EQ(readWholeFile(file), c.bytes);
    }
}

#ifndef _WIN32
// The settings are read from a regular file of at most 1 MB: a FIFO is refused at once
// (nobody writes it), a huge file without reading it.
TEST_F(SettingsFileTest, OnlyASmallRegularFileIsRead)
{
    const fs::path pipe = folder_ / "pipe.ini";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
    std::string huge = "[Settei]\n";
    huge.resize(maxSettingsFileBytes + 1, ';');
    const fs::path large = write("large.ini", huge);
    write("limit.ini", huge.substr(0, maxSettingsFileBytes));

    EXPECT_EQ(loadSettings(folder_ / "limit.ini", '.'), Settings{});
    for (const fs::path& file : {pipe, large}) {
        SCOPED_TRACE(file.string());
        // The inner catch checks that the message starts with the file's name, then rethrows so
        // EXPECT_THROW sees the SettingsError.
        EXPECT_THROW(
            {
                try {
                    loadSettings(file, '.');
                } catch (const SettingsError& error) {
                    EXPECT_THAT(error.what(), HasSubstr(file.string() + ": "));
                    throw;
                }
            },
            SettingsError);
    }
}
#endif

// The sizes of the arrangement diagram are checked before anything is drawn: above 0, finite,
// at most 1000 drawing units. A text that is not a number still gives the default.
TEST_F(SettingsFileTest, DiagramSizesOutOfRangeAreNamedWithTheirKeyAndFile)
{
    struct Case {
        const char* line;
        const char* key; // empty: accepted
    };
    const Case cases[] = {
        {"TBBOXH=0", "TBBOXH"}, {"TBBOXW=-15", "TBBOXW"}, {"TBTXTH=1001", "TBTXTH"}, {"TBTXTW=1E300", "TBTXTW"},
        {"TBBOXH=1000", ""},    {"TBTXTW=0.001", ""},     {"TBBOXW=abc", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const fs::path file = write("torvane.ini", std::string("[Settei]\n") + c.line + "\n");
        const Settings settings = loadSettings(file, '.');
        if (*c.key == '\0') {
            // "abc" never reaches the check as text: it loads as the default, which is in range.
            EXPECT_NO_THROW(checkDiagramSizes(settings, file));
            continue;
        }
        try {
            checkDiagramSizes(settings, file);
            ADD_FAILURE() << "no error";
        } catch (const SettingsError& error) {
            EXPECT_THAT(error.what(), ::testing::StartsWith(file.string() + ": " + c.key + " = "));
        }
    }
    Settings notANumber;
    notANumber.diagramTextHeight = std::numeric_limits<double>::quiet_NaN();
    // NaN is refused even though no comparison holds for it; an empty path is allowed in the
    // message.
    EXPECT_THROW(checkDiagramSizes(notANumber, {}), SettingsError);
    EXPECT_NO_THROW(checkDiagramSizes(Settings{}, {}));
}

TEST(SettingsDialogTest, FieldsShowTextsAndNumbersInTableOrder)
{
    const std::vector<std::string> texts = settingsFieldTexts(Settings{}, ',');
    ASSERT_EQ(texts.size(), defaultLines.size());
    for (std::size_t index = 0; index < texts.size(); ++index) {
        std::string line = defaultLines[index];
        // Number fields use the given separator, so the expected default text gets ',' in place of
        // '.', for example "TBTXTH=2,5".
        if (settingFields[index].isNumber())
            std::replace(line.begin(), line.end(), '.', ',');
        EXPECT_EQ(std::string(settingFields[index].key) + "=" + texts[index], line);
    }
}

TEST(SettingsDialogTest, CopyStopsAtTheFirstNumberThatDoesNotRead)
{
    const Settings old;
    std::vector<std::string> fields(settingFields.size());
    for (std::size_t index = 0; index < fields.size(); ++index)
        fields[index] = settingFields[index].isNumber() ? "1,5" : "NEW" + std::to_string(index);
    // Index 15 is TBBOXW: fields 0 to 14 are copied before the failure, and those from 15 on keep
    // their old values, as the checks below show.
    fields[15] = "abc"; // TBBOXW

    Settings settings = old;
    try {
        applySettingsFields(settings, fields, ',');
        FAIL() << "no error";
    } catch (const SettingsError& error) {
        EXPECT_THAT(error.what(), HasSubstr("'abc'"));
    }
    EXPECT_EQ(settings.wiringLayers, "NEW0");
    EXPECT_EQ(settings.sheetNumberTag, "NEW13");
    EXPECT_EQ(settings.diagramBoxHeight, 1.5);
    EXPECT_EQ(settings.diagramBoxWidth, old.diagramBoxWidth);
    EXPECT_EQ(settings.diagramTextHeight, old.diagramTextHeight);
    EXPECT_EQ(settings.relayLayers, old.relayLayers);
    EXPECT_EQ(settings.coilTallyTag, old.coilTallyTag);

    // Blanks around a number are accepted, so " 20 " reads as 20 on the second pass.
    fields[15] = " 20 ";
    fields[18] = ""; // RYLAY: texts are taken as typed, an empty one too
    applySettingsFields(settings, fields, ',');
    EXPECT_EQ(settings.diagramBoxWidth, 20.0);
    EXPECT_EQ(settings.diagramTextWidth, 1.5);
    EXPECT_EQ(settings.relayLayers, "");
    EXPECT_EQ(settings.coilTallyTag, "NEW22");

    // A field list whose length does not match the table is refused.
    EXPECT_THROW(applySettingsFields(settings, {"too few"}, ','), SettingsError);
}

TEST(SettingsPathTest, FollowsThePlatformRule)
{
    const TempFolder temp;
    const fs::path& folder = temp.path();
    fs::create_directories(folder / "portable");
    // An empty torvane.ini beside the portable executable marks that folder as the place for the
    // settings.
    writeFileAtomically(folder / "portable" / "torvane.ini", "");
    const fs::path installed = folder / "bin" / "torvane";
    const fs::path portable = folder / "portable" / "torvane";

    struct Case {
        const char* name;
        fs::path executable;
        std::map<std::string, std::string> environment;
        bool windows;
        fs::path expected;
    };
    const Case cases[] = {
        {"windows", "/opt/Torvane/torvane.exe", {{"XDG_CONFIG_HOME", "/xdg"}}, true, "/opt/Torvane/torvane.ini"},
        {"windows, dotted name", "/opt/tool.v2.exe", {}, true, "/opt/tool.v2.ini"},
        {"xdg", installed, {{"XDG_CONFIG_HOME", "/xdg"}, {"HOME", "/home/u"}}, false, "/xdg/torvane/torvane.ini"},
        {"xdg empty",
         installed,
         {{"XDG_CONFIG_HOME", ""}, {"HOME", "/home/u"}},
         false,
         "/home/u/.config/torvane/torvane.ini"},
        {"xdg relative",
         installed,
         {{"XDG_CONFIG_HOME", "cfg"}, {"HOME", "/home/u"}},
         false,
         "/home/u/.config/torvane/torvane.ini"},
        {"home", installed, {{"HOME", "/home/u"}}, false, "/home/u/.config/torvane/torvane.ini"},
        {"nothing set", installed, {}, false, folder / "bin" / "torvane.ini"},
        {"portable",
         portable,
         {{"XDG_CONFIG_HOME", "/xdg"}, {"HOME", "/home/u"}},
         false,
         folder / "portable" / "torvane.ini"},
    };
    for (const Case& c : cases) {
        // An unset variable reads as an empty string, so settingsPathFor cannot tell unset from
        // empty.
        const auto lookup = [&](const char* name) {
            const auto found = c.environment.find(name);
            return found == c.environment.end() ? std::string() : found->second;
        };
        EXPECT_EQ(settingsPathFor(c.executable, lookup, c.windows), c.expected) << c.name;
    }
}

} // namespace
} // namespace torvane
