/*
 * Checks readSheetNumber, readTerminalText and checkFilterSettings against a fake CAD document
 * whose data stays shared with the test, so layer locks, selection sets and the call log can be
 * inspected after each call. The fake can swap its selector to capture or empty a selection, and
 * failOn makes a named operation throw, which drives the error cases. The readSheetNumber tests
 * fix the order that function keeps: unlock the title layer only if it was locked, read the first
 * ZSHEET of the first selected member, then restore the lock and delete the SSSHEET set, whether
 * the read succeeds or throws.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "cad/support/fake_cad.h"
#include "wiring/drawing_items.h"

using namespace torvane;
using torvane::fake::FakeAttribute;
using torvane::fake::FakeDocumentData;

namespace {

// Layer order matters: the tests read the TITLE layer as layers[1] and the locked WIRE layer as
// layers[2]. Block 10 carries two ZSHEET attributes, "12" then "99", so a result of "12" shows
// that the first matching tag is taken.
std::shared_ptr<FakeDocumentData> titleDrawing(bool titleLocked)
{
    auto d = std::make_shared<FakeDocumentData>();
    d->layers = {{"0", false}, {"TITLE", titleLocked}, {"WIRE", true}};
    d->addBlock(10, "TITLE", {0, 0, 0}, {{"DRAWN", "k"}, {"ZSHEET", "12"}, {"ZSHEET", "99"}}, "TITLE");
    return d;
}

// Matches a whole log entry exactly; a prefix or substring does not count.
bool contains(const std::vector<std::string>& log, const std::string& entry)
{
    return std::find(log.begin(), log.end(), entry) != log.end();
}

TEST(readSheetNumber, ReadsTheFirstTitleBlockAndRestoresTheLayerLock)
{
    struct Case {
        const char* name;
        bool titleLocked;
    };
    // Both lock states run the same checks, because the unlock and relock steps only happen when
    // the layer starts locked.
    for (const Case& c : {Case{"locked title layer", true}, Case{"unlocked title layer", false}}) {
        SCOPED_TRACE(c.name);
        auto d = titleDrawing(c.titleLocked);
        // A second TITLE block with its own ZSHEET is added after block 10, so the expected "12"
        // also proves that only the first member of the selection is read.
        d->addBlock(11, "TITLE", {0, 0, 0}, {{"ZSHEET", "second"}}, "TITLE");
        Settings s;
        EXPECT_EQ(readSheetNumber(*fake::makeDocument(d), s), "12") << "first member, first ZSHEET";
        EXPECT_EQ(d->layers[1].locked, c.titleLocked);
        EXPECT_TRUE(d->layers[2].locked) << "other layers are never touched";
        EXPECT_EQ(d->findSet("SSSHEET"), nullptr) << "the selection set is deleted";
        // Comparing with titleLocked requires the setLocked entry exactly when the layer started
        // locked: absent for an unlocked layer, present otherwise.
        EXPECT_TRUE(contains(d->log, "layer.setLocked") == c.titleLocked) << "an unlocked layer needs no change at all";
    }
}

TEST(readSheetNumber, EmptyWhenNothingMatches)
{
    struct Case {
        const char* name;
        std::vector<FakeAttribute> attributes;
        std::string blockName;
        std::string shname;
    };
    // In each case the block holds no usable ZSHEET value. The last case shows that titleBlockName
    // is compared as plain text, so the setting "TIT*" does not match the block TITLE.
    const Case cases[] = {
        {"no ZSHEET attribute", {{"OTHER", "1"}}, "TITLE", "TITLE"},
        {"no attributes", {}, "TITLE", "TITLE"},
        {"tag differs in case", {{"zsheet", "1"}}, "TITLE", "TITLE"},
        {"wildcard block name setting never matches exactly", {{"ZSHEET", "1"}}, "TITLE", "TIT*"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto d = std::make_shared<FakeDocumentData>();
        d->addBlock(10, c.blockName, {}, c.attributes, "TITLE");
        Settings s;
        s.titleBlockName = c.shname;
        EXPECT_EQ(readSheetNumber(*fake::makeDocument(d), s), "");
    }

    auto empty = std::make_shared<FakeDocumentData>();
    // A selector that returns no ids stands for a drawing without any title block; the layer lock
    // is then never touched.
    empty->selector = [](const fake::SelectCall&) { return std::vector<cad::ObjectId>{}; };
    EXPECT_EQ(readSheetNumber(*fake::makeDocument(empty), Settings{}), "") << "no title block, no TITLE layer";
    EXPECT_FALSE(contains(empty->log, "layer.setLocked"));
}

// Captures the selection call to check the filter built from the settings. Group code 8 carries
// titleBlockLayers verbatim, wildcard included, code 0 the type INSERT and code 2 the default
// block name, in that order, with select-all mode.
TEST(readSheetNumber, PassesTheTitleFilterAndSelectsAll)
{
    auto d = titleDrawing(false);
    fake::SelectCall seen{};
    d->selector = [&](const fake::SelectCall& call) {
        seen = call;
        return std::vector<cad::ObjectId>{10};
    };
    Settings s;
    s.titleBlockLayers = "TIT*";
    readSheetNumber(*fake::makeDocument(d), s);
    EXPECT_EQ(seen.mode, cad::SelectMode::All);
    EXPECT_EQ(seen.filter.codes(), (std::vector<std::int16_t>{8, 0, 2}));
    EXPECT_EQ(seen.filter.values(), (std::vector<std::string>{"TIT*", "INSERT", "TITLE"}));
}

TEST(readSheetNumber, ErrorsLeaveTheLayerAndTheSetAsTheyWere)
{
    // Each failing operation is tried with the layer locked and unlocked. Whichever step throws,
    // the CadError must escape while the lock is put back and the selection set removed.
    for (bool locked : {true, false}) {
        for (const char* failing : {"select", "set.item", "block.attributes"}) {
            SCOPED_TRACE(std::string(failing) + (locked ? " locked" : " unlocked"));
            auto d = titleDrawing(locked);
            d->failOn = {failing};
            EXPECT_THROW(readSheetNumber(*fake::makeDocument(d), Settings{}), CadError);
            EXPECT_EQ(d->layers[1].locked, locked);
            EXPECT_EQ(d->findSet("SSSHEET"), nullptr);
        }
    }
}

// The drawing holds only a LINE (id 5) on the locked TITLE layer. The expected CadError shows that
// a non-block member is rejected rather than skipped, and cleanup still relocks the layer and
// removes the set.
TEST(readSheetNumber, AMemberThatIsNotABlockIsAnError)
{
    auto d = std::make_shared<FakeDocumentData>();
    d->layers = {{"TITLE", true}};
    d->addLine(5, {}, {1, 1, 0}, "TITLE");
    EXPECT_THROW(readSheetNumber(*fake::makeDocument(d), Settings{}), CadError);
    EXPECT_TRUE(d->layers[0].locked);
    EXPECT_EQ(d->findSet("SSSHEET"), nullptr);
}

TEST(readTerminalText, JoinsNameAndName1InBlockOrder)
{
    struct Case {
        const char* name;
        std::vector<FakeAttribute> attributes;
        const char* expected;
    };
    // The expected results trace a walk over the attributes in block order. NAME sets the prefix
    // and a later NAME replaces it, NAME1 appends and ends the walk, and other tags are skipped.
    // NAME "X1-" then NAME1 "12" gives "X1-12"; with NAME1 first the walk ends before NAME, giving
    // "12".
    const Case cases[] = {
        {"NAME then NAME1", {{"NAME", "X1-"}, {"NAME1", "12"}}, "X1-12"},
        {"NAME1 before NAME stops the walk", {{"NAME1", "12"}, {"NAME", "X1-"}}, "12"},
        {"only NAME1", {{"NAME1", "7"}}, "7"},
        {"two NAMEs, the last wins", {{"NAME", "A"}, {"NAME", "B"}}, "B"},
        {"other tags ignored", {{"OTHER", "Q"}, {"NAME", "T"}, {"X", "Y"}}, "T"},
        {"tags compare case-sensitively", {{"name", "T"}, {"Name1", "1"}}, ""},
        {"no attributes", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto d = std::make_shared<FakeDocumentData>();
        d->addBlock(1, "INCIR1", {}, c.attributes);
        auto doc = fake::makeDocument(d);
        auto entity = doc->objectById(1);
        // requireBlockRef turns the generic entity into the block reference that readTerminalText
        // takes.
        EXPECT_EQ(readTerminalText(cad::requireBlockRef(*entity), Settings{}), c.expected);
    }
}

} // namespace

namespace {

// The selections' settings are checked when a command starts, whatever CAD answers the
// selection: the first malformed one named by its key (and the file), the others left alone.
TEST(checkFilterSettings, NamesTheKeyOfAMalformedPatternOrColour)
{
    // member points at the Settings string the case overwrites, so one table covers layer, colour
    // and tag settings; relays picks which key list is checked.
    struct Case {
        const char* name;
        std::string Settings::*member;
        const char* text;
        bool relays;
        const char* expected; // empty: accepted
    };
    // A relay layer pattern is checked only under relayTallyFilterKeys, and an attribute tag is
    // never treated as a pattern, so "[" passes in those cases.
    for (const Case& c :
         {Case{"defaults", &Settings::wiringLayers, "WIRE", false, ""},
          Case{"open set", &Settings::wiringLayers, "W[", false, "(setting WILAY in s.ini)"},
          Case{"colour no number", &Settings::wiringColour, "red", false, "(setting WICO in s.ini)"},
          Case{"empty colour", &Settings::wiringColour, "", true, "(setting WICO in s.ini)"},
          Case{"relay layer, wiring command", &Settings::relayLayers, "[", false, ""},
          Case{"relay layer, relay command", &Settings::relayLayers, "[", true, "(setting RYLAY in s.ini)"},
          Case{"attribute tags are no patterns", &Settings::wireNumberTag, "[", true, ""}}) {
        SCOPED_TRACE(c.name);
        Settings settings;
        settings.*c.member = c.text;
        const auto check = [&] {
            if (c.relays)
                checkFilterSettings(settings, relayTallyFilterKeys, "s.ini");
            else
                checkFilterSettings(settings, wiringFilterKeys, "s.ini");
        };
        if (std::string(c.expected).empty()) {
            EXPECT_NO_THROW(check());
            continue;
        }
        // The SettingsError must name the key and file as "(setting KEY in s.ini)" and also quote
        // the offending text.
        try {
            check();
            ADD_FAILURE() << "accepted";
        } catch (const SettingsError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(std::string("\"") + c.text + "\""), std::string::npos) << e.what();
        }
    }
}

} // namespace
