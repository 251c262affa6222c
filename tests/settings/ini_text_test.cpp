/*
 * Checks IniText, which reads and edits INI-style text held as bytes. Lookups are expected to
 * ignore case and blanks around names, to strip one pair of matching quotes, and to take only the
 * first section of a name and the first key in it. setValue is expected to replace a key's line,
 * add new keys at the end of their section's entries, and add new sections at the end. The BOM,
 * comments, unknown keys and the file's own line ends must all survive an edit, and anything
 * written must read back as written.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "settings/ini_text.h"

namespace torvane {
namespace {

TEST(IniTextTest, ReadsValuesLikeTheProfileFunctions)
{
    // "[ settei ]" with blanks inside the brackets still matches "Settei", while "TBATT", which
    // has no '=', and ";TBNAME", which is commented out, both give no value.
    const IniText ini("; comment\n"
                      "[Other]\n"
                      "WILAY=other\n"
                      "  [ settei ]  \n"
                      "  wilay  =  layer one  \n"
                      "WICO=\"  256 \"\n"
                      "KPLAY='quoted'\n"
                      "KPNAME=\"mixed'\n"
                      "SBALY=a=b\n"
                      "SBATT=\n"
                      "SHLAY=first\n"
                      "SHLAY=second\n"
                      ";TBNAME=commented\n"
                      "TBATT\n"
                      "[Settei]\n"
                      "TBATT1=in a second section of the same name\n");
    struct Case {
        const char* section;
        const char* key;
        std::optional<std::string> value;
    };
    const Case cases[] = {
        {"Settei", "WILAY", "layer one"},                                     // blanks around key and value go
        {"SETTEI", "Wilay", "layer one"},                                     // names compare without case
        {"Other", "WILAY", "other"},        {"Settei", "WICO", "  256 "},     // quotes keep the blanks inside
        {"Settei", "KPLAY", "quoted"},      {"Settei", "KPNAME", "\"mixed'"}, // quotes that do not match stay
        {"Settei", "SBALY", "a=b"},         {"Settei", "SBATT", ""},
        {"Settei", "SHLAY", "first"}, // the first of two keys counts
        {"Settei", "TBNAME", std::nullopt}, {"Settei", "TBATT", std::nullopt},
        {"Settei", "TBATT1", std::nullopt}, // only the first section of a name counts
        {"Missing", "WILAY", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ini.value(c.section, c.key), c.value) << c.section << "/" << c.key;
}

TEST(IniTextTest, UpdatesInPlaceAndKeepsEverythingElse)
{
    // The text uses CRLF even though "\n" is passed, and the expected output keeps CRLF for the
    // new lines too, so the line end found in the text wins over the one given.
    IniText ini("\xEF\xBB\xBF; top comment\r\n"
                "[Other]\r\n"
                "A=1\r\n"
                "\r\n"
                "[Settei]\r\n"
                "wilay = old\r\n"
                "UNKNOWN=keep\r\n"
                "\r\n"
                "[Last]\r\n"
                "B=2",
                "\n");
    // The existing "wilay = old" line is rewritten in place as "WILAY=new", with the key spelled
    // as passed. WICO goes after UNKNOWN but before the blank line that ends its section.
    ini.setValue("Settei", "WILAY", "new");
    ini.setValue("Settei", "WICO", "256");
    // "B=2" had no line end, so adding C first gives it one; a new section such as [New] goes at
    // the very end.
    ini.setValue("Last", "C", "3");
    ini.setValue("New", "D", "4");
    EXPECT_EQ(ini.bytes(), "\xEF\xBB\xBF; top comment\r\n"
                           "[Other]\r\n"
                           "A=1\r\n"
                           "\r\n"
                           "[Settei]\r\n"
                           "WILAY=new\r\n"
                           "UNKNOWN=keep\r\n"
                           "WICO=256\r\n"
                           "\r\n"
                           "[Last]\r\n"
                           "B=2\r\n"
                           "C=3\r\n"
                           "[New]\r\n"
                           "D=4\r\n");
}

TEST(IniTextTest, EmptyFileGetsSectionWithTheGivenLineEnd)
{
    IniText ini("", "\r\n");
    ini.setValue("Settei", "WILAY", "x");
    EXPECT_EQ(ini.bytes(), "[Settei]\r\nWILAY=x\r\n");
}

// Values with blanks at either end or with quotes must survive the trip, so setValue has to write
// them in a form that value() reads back unchanged.
TEST(IniTextTest, ValuesReadBackAsWritten)
{
    const std::string values[] = {
        "",       "plain",  " leading", "trailing\t",      "\"quoted\"",     "'single'",
        "\"half", "a\"b\"", "'",        "日本語 テキスト", "INCIR*,OUTCIR*",
    };
    for (const std::string& value : values) {
        IniText ini("");
        ini.setValue("Settei", "KEY", value);
        EXPECT_EQ(IniText(ini.bytes()).value("Settei", "KEY"), value) << ini.bytes();
    }
    // A line break inside a value cannot stay as one, since it would end the line; it is expected
    // to come back as two spaces, and the key that follows must still be readable.
    IniText ini("");
    ini.setValue("Settei", "KEY", "two\r\nlines");
    ini.setValue("Settei", "NEXT", "1");
    EXPECT_EQ(IniText(ini.bytes()).value("Settei", "KEY"), "two  lines") << "a line break cannot end the line";
    EXPECT_EQ(IniText(ini.bytes()).value("Settei", "NEXT"), "1");
}

} // namespace
} // namespace torvane
