// The relay contact tally on small generated sheets: the relay list, the breakdown written into
// the coils, the stop request and the error paths.
#include <gtest/gtest.h>

#include <algorithm>

#include "cad/support/fake_cad.h"
#include "commands/list_layouts.h"
#include "dxf/drawing.h"
#include "relays/mask_list.h"
#include "relays/relay_tally.h"
#include "scripted/scripted_host.h"
#include "support/cad_readback.h"
#include "support/cad_under_test.h"
#include "support/relay_drawing.h"

using namespace torvane;
using torvane::testing::RelayDrawing;

namespace {

// A row as "No.|シート|リレー名|A|B|A+B|C|合計|DocID|ObjectID|TYPE|内訳", the object id shown as
// "#" when there is one (its value depends on the drawing's layout).
std::vector<std::string> rowsOf(const TextGrid& g)
{
    // Row 0 is skipped, so only data rows are returned: a one-relay tally gives a vector of one
    // string.
    std::vector<std::string> rows;
    for (int r = 1; r < g.rowCount(); ++r) {
        std::string row;
        for (int c = 0; c < RelayColumnCount; ++c) {
            if (c > 0)
                row += '|';
            const std::string& text = g.cell(r, c);
            // Only a non-empty object id becomes "#"; an empty one stays empty, which is how rows
            // for relays without a coil show up.
            row += c == RelayObjectIds && !text.empty() ? "#" : text;
        }
        rows.push_back(row);
    }
    return rows;
}

// Each write is rendered as "index name tag: old -> new", with a zero-based document index. For
// example, index 0, R1, SPEC, an empty old value and "(1a)" give "0 R1 SPEC:  -> (1a)", with two
// spaces where the old value is empty.
std::vector<std::string> writesOf(const RelayTallyResult& outcome)
{
    std::vector<std::string> writes;
    for (const CoilWrite& w : outcome.coilWrites)
        writes.push_back(std::to_string(w.documentIndex) + " " + w.relayName + " " + w.tag + ": " + w.oldValue +
                         " -> " + w.newValue);
    return writes;
}

// Fixture that opens each sheet in an embedded application, lays out an empty relay list and
// answers yes to the one question. app must be declared before cad, because members are built in
// declaration order and cad is built from app.
struct Tally {
    engine::EmbeddedApplication app;
    torvane::testing::CadUnderTest cad{app};
    ScriptedHost host;
    TextGrid grid;
    Settings settings;
    RelayTallyResult outcome;

    explicit Tally(const std::vector<RelayDrawing>& sheets)
    {
        // Sheets are named from 1 ("sheet1.dxf"), while document indexes in the writes and the
        // DocID column start at 0.
        for (std::size_t i = 0; i < sheets.size(); ++i)
            sheets[i].drawing.openIn(app, "sheet" + std::to_string(i + 1) + ".dxf");
        layOutRelayList(grid);
        // A single scripted yes covers the confirmation the tally asks for; the no-answer test
        // swaps it for false.
        host.answers = {true};
    }
    std::vector<std::string> run()
    {
        // The result is kept so that writesOf and the checks after run() can look at the writes,
        // the end state and the warnings.
        outcome = tallyRelayContacts(cad.connector(), settings, host, grid);
        return rowsOf(grid);
    }
    // The value of a coil's attribute, read back through the CAD.
    std::string attribute(int document, const std::string& objectIdText, const std::string& tag)
    {
        // std::stoll throws on empty text, so this is called only for rows that have a coil and
        // thus an object id.
        std::unique_ptr<cad::Entity> e =
            cad.application().documents()->item(document)->objectById(std::stoll(objectIdText));
        return torvane::testing::attributeOf(cad::requireBlockRef(*e), tag);
    }
};

// configure is optional; when it is null the tally runs with default Settings.
struct TallyCase {
    const char* name;
    std::vector<RelayDrawing> sheets;
    std::vector<std::string> rows;
    std::vector<std::string> writes;
    std::function<void(Settings&)> configure = nullptr;
};

TEST(RelayTally, Table)
{
    std::vector<TallyCase> cases;
    // Traced: 3 A and 2 B give A+B 5. The A on 13/C1 and the B on 17/C1 share wire number C1 and
    // make one C pair. The total is therefore 5-1=4, and the breakdown is 3-1=2a, 2-1=1b, 1c. TYPE
    // "MY2" and TYPE1 "-DC24" are joined into "MY2-DC24".
    cases.push_back({"3 A and 2 B contacts, one A/B pair sharing a wire number",
                     {RelayDrawing("1")
                          .coil(20, 200, "R1", "", {{"TYPE", "MY2"}, {"TYPE1", "-DC24"}})
                          .a(50, 100, "R1", "11", "12")
                          .a(70, 100, "R1", "13", "C1")
                          .a(90, 100, "R1", "15", "16")
                          .b(110, 100, "R1", "17", "C1")
                          .b(130, 100, "R1", "19", "20")},
                     {"1|1|R1|3|2|5|1|4|0|#|MY2-DC24|2a,1b,1c"},
                     {"0 R1 SPEC:  -> (2a,1b,1c)"}});
    // A contacts never pair with each other, even with equal wire numbers. Zero counts show as
    // blank cells in the A, B and C columns, while A+B and the total print 0.
    cases.push_back({"only A contacts: no trailing comma, nothing read, nothing paired",
                     {RelayDrawing("1").coil(20, 200, "R2").a(50, 100, "R2", "1", "2").a(70, 100, "R2", "1", "2")},
                     {"1|1|R2|2||2||2|0|#||2a"},
                     {"0 R2 SPEC:  -> (2a)"}});
    // One pair makes A+B 2, C 1 and the total 1, so the breakdown is just "1c".
    cases.push_back({"one A and one B that pair",
                     {RelayDrawing("1").coil(20, 200, "R3").a(50, 100, "R3", "", "X").b(70, 100, "R3", "", "X")},
                     {"1|1|R3|1|1|2|1|1|0|#||1c"},
                     {"0 R3 SPEC:  -> (1c)"}});
    cases.push_back({"contacts whose wire numbers are empty never pair",
                     {RelayDrawing("1").coil(20, 200, "R3").a(50, 100, "R3").b(70, 100, "R3")},
                     {"1|1|R3|1|1|2||2|0|#||1a,1b"},
                     {"0 R3 SPEC:  -> (1a,1b)"}});
    // A breakdown with no contacts is still wrapped in parentheses, so "old" becomes "()".
    cases.push_back({"a coil without contacts",
                     {RelayDrawing("1").coil(20, 200, "R4", "old")},
                     {"1|1|R4|||0||0|0|#||"},
                     {"0 R4 SPEC: old -> ()"}});
    // Without a coil the sheet column takes a leading "*" and DocID and ObjectID stay empty, so
    // there is nothing to write.
    cases.push_back({"contacts without a coil: \"*\" sheet, nothing written",
                     {RelayDrawing("1").a(50, 100, "R5").b(70, 100, "R5")},
                     {"1|*1|R5|1|1|2||2||||1a,1b"},
                     {}});
    // The sheet and DocID come from the coil's drawing (sheet 2, index 1), not from the drawing
    // where the contact was found.
    cases.push_back({"a contact found in an earlier drawing than its coil",
                     {RelayDrawing("1").a(50, 100, "R6"), RelayDrawing("2").coil(20, 200, "R6")},
                     {"1|2|R6|1||1||1|1|#||1a"},
                     {"1 R6 SPEC:  -> (1a)"}});
    // Three coils named R7 exist; the one in sheet 2 ("x3") is found last, so it alone is written.
    cases.push_back({"two coils of one name: the last found takes the row and the breakdown",
                     {RelayDrawing("1").coil(20, 200, "R7", "x1").coil(40, 200, "R7", "x2"),
                      RelayDrawing("2").coil(20, 200, "R7", "x3").a(50, 100, "R7")},
                     {"1|2|R7|1||1||1|1|#||1a"},
                     {"1 R7 SPEC: x3 -> (1a)"}});
    // With "ACON" added to the B masks, one ACON block counts as both an A and a B contact. Its
    // two sets of wire numbers are equal, so it pairs with itself and gives "1c".
    cases.push_back({"a block matching both contact masks is an A and a B contact, pairing with itself",
                     {RelayDrawing("1").a(50, 100, "R8", "1", "2")},
                     {"1|*1|R8|1|1|2|1|1||||1c"},
                     {},
                     [](Settings& s) { s.bContactBlocks = "BCON*,ACON"; }});
    // COIL is added to the A masks, so the coil also counts as an A contact of its own relay.
    cases.push_back({"a coil block that is also an A contact",
                     {RelayDrawing("1").coil(20, 200, "R9")},
                     {"1|1|R9|1||1||1|0|#||1a"},
                     {"0 R9 SPEC:  -> (1a)"},
                     [](Settings& s) { s.aContactBlocks = "ACON*,COIL"; }});
    // Q1 is found first and keeps No. 1, but the empty name sorts before it, so its row with No. 2
    // comes first.
    cases.push_back({"an empty relay name is a relay of its own and sorts first",
                     {RelayDrawing("1").coil(20, 200, "Q1").a(50, 100, "").b(70, 100, "")},
                     {"2|*1||1|1|2||2||||1a,1b", "1|1|Q1|||0||0|0|#||"},
                     {"0 Q1 SPEC:  -> ()"}});
    // Found in the order r1, R2, R10, R1, the relays get numbers 1 to 4. Byte order puts "R1" <
    // "R10" < "R2" < "r1", because upper case sorts before lower case, so the numbers run 4, 3, 2,
    // 1 down the list.
    cases.push_back(
        {"R1 and r1 are two relays; rows in character order keep their numbers",
         {RelayDrawing("1").a(50, 100, "r1").a(70, 100, "R2").a(90, 100, "R10").a(110, 100, "R1")},
         {"4|*1|R1|1||1||1||||1a", "3|*1|R10|1||1||1||||1a", "2|*1|R2|1||1||1||||1a", "1|*1|r1|1||1||1||||1a"},
         {}});
    {
        RelayDrawing s("1");
        s.drawing.insert("ACON", 500, 100, {{"NAME", "X"}});                       // outside the limits
        s.drawing.insert("ACON", 419, 100, {{"NAME", "X"}});                       // partly outside
        s.drawing.insert("ACON", 50, 100, {{"NAME", "X"}}, "0");                   // another layer
        s.drawing.insert("ACON", 70, 100, {{"NAME", "X"}}, "WIRE", 0.0, 1.0, 1);   // another colour
        s.drawing.insert("ACON", 90, 100, {{"NAME", "X"}}, "WIRE", 0.0, 1.0, 256); // by layer: counted
        // Of the five X blocks, only the one at 90,100 is counted, which gives a single A contact.
        cases.push_back({"blocks outside the limits, on another layer or in another colour are not counted",
                         {s},
                         {"1|*1|X|1||1||1||||1a"},
                         {}});
    }
    // An empty drawing still leaves one row, where only A+B and the total show 0.
    cases.push_back({"no matching block: one blank row", {RelayDrawing("1")}, {"|||||0||0||||"}, {}});
    // The attribute order in the coil matters: TYPE followed by TYPE1 gives "AABB", while the
    // reverse order gives only "AA".
    cases.push_back({"TYPE then TYPE1 are joined; TYPE1 before TYPE leaves TYPE alone",
                     {RelayDrawing("1")
                          .coil(20, 200, "T1", "", {{"TYPE", "AA"}, {"TYPE1", "BB"}})
                          .coil(40, 200, "T2", "", {{"TYPE1", "BB"}, {"TYPE", "AA"}})},
                     {"1|1|T1|||0||0|0|#|AABB|", "2|1|T2|||0||0|0|#|AA|"},
                     {"0 T1 SPEC:  -> ()", "0 T2 SPEC:  -> ()"}});
    // The coil already holds "(1a)", so no write is made and the drawing check below expects it
    // unmodified.
    cases.push_back({"an unchanged breakdown is not written again",
                     {RelayDrawing("1").coil(20, 200, "U1", "(1a)").a(50, 100, "U1")},
                     {"1|1|U1|1||1||1|0|#||1a"},
                     {}});
    {
        // The B contact turned by 90 degrees has its ends at 200,100 and 190,100; the A contact
        // scaled by 2 at 300,50 and 300,70. Each pairs through the wire at its drawn end.
        RelayDrawing s("1");
        // The helper-made A contact for R15 and B contact for R16 carry the wire numbers K and S
        // directly. Their raw partners get K and S only from the wires at their transformed ends.
        s.a(50, 100, "R15", "", "K").b(330, 50, "R16", "", "S");
        s.drawing.insert("BCON", 200, 100, {{"NAME", "R15"}}, "WIRE", 90.0);
        s.drawing.line(190, 100, 180, 100).wireNumberBlock(185, 100, "K");
        s.drawing.insert("ACON", 300, 50, {{"NAME", "R16"}}, "WIRE", 0.0, 2.0);
        s.drawing.line(300, 70, 300, 80).wireNumberBlock(300, 75, "S", 90);
        cases.push_back({"rotated and scaled contacts are read at their drawn ends",
                         {s},
                         {"1|*1|R15|1|1|2|1|1||||1c", "2|*1|R16|1|1|2|1|1||||1c"},
                         {}});
    }
    for (const TallyCase& c : cases) {
        SCOPED_TRACE(c.name);
        Tally t(c.sheets);
        if (c.configure)
            c.configure(t.settings);
        EXPECT_EQ(t.run(), c.rows);
        EXPECT_EQ(writesOf(t.outcome), c.writes);
        EXPECT_EQ(t.outcome.end, CommandEnd::Done);
        // A drawing must be modified exactly when some coil write targets it, so a tally that
        // writes nothing must leave every sheet unmodified.
        for (int d = 0; d < t.app.documentCount(); ++d) {
            const bool written = std::any_of(t.outcome.coilWrites.begin(), t.outcome.coilWrites.end(),
                                             [d](const CoilWrite& w) { return w.documentIndex == d; });
            EXPECT_EQ(t.app.drawing(d).modified(), written) << "drawing " << d;
        }
    }
}

TEST(RelayTally, WritesTheBreakdownIntoTheCoilAndLeavesOtherCoilsAlone)
{
    // Both sheets have an R7 coil, but only sheet 1 (index 0) has the contact, and the coil in
    // sheet 2 (index 1) is the last found.
    Tally t(
        {RelayDrawing("1").coil(20, 200, "R7", "x1").a(50, 100, "R7"), RelayDrawing("2").coil(20, 200, "R7", "x2")});
    t.run();
    const std::string id = t.grid.cell(1, RelayObjectIds);
    EXPECT_EQ(t.grid.cell(1, RelayDocIds), "1");
    EXPECT_EQ(t.attribute(1, id, "SPEC"), "(1a)");
    EXPECT_EQ(t.attribute(1, id, "NAME"), "R7");
    // The id text read for the sheet 2 coil is also looked up in document 0, where the test
    // expects that coil's SPEC still to be "x1".
    EXPECT_EQ(t.attribute(0, id, "SPEC"), "x1") << "the first coil of the name keeps its value";
    ASSERT_EQ(t.outcome.coilWrites.size(), 1u);
    EXPECT_EQ(t.outcome.coilWrites[0].documentName, "sheet2.dxf");
    EXPECT_EQ(t.outcome.coilWrites[0].coilId, std::stoll(id));
}

TEST(RelayTally, QuestionLabelsButtonsAndProgress)
{
    Tally t({RelayDrawing("1").coil(20, 200, "R1").a(50, 100, "R1", "", "C").b(70, 100, "R1", "", "C"),
             RelayDrawing("2").a(50, 100, "R1")});
    // The list is pre-filled with five rows and stale text to show that a run replaces the whole
    // previous result.
    t.grid.setRowCount(5);
    t.grid.setCell(4, RelayName, "stale");
    t.run();
    EXPECT_EQ(t.grid.rowCount(), 2) << "the previous result is emptied first";
    EXPECT_EQ(t.host.questions, (std::vector<std::string>{RelayTallyQuestion}));
    EXPECT_TRUE(t.host.messages.empty());
    EXPECT_EQ(t.host.longCommandsStarted, 1);
    EXPECT_FALSE(t.host.running[LongCommand::RelayTally]) << "ended on the way out";
    for (HostLabel l : {HostLabel::RelayItemCounter, HostLabel::RelayScanDocument, HostLabel::RelayStage})
        EXPECT_EQ(t.host.labels[l], "");
    EXPECT_EQ(t.host.progressPosition, 0);
    // One step per block in each pass (the title block is on another layer) and one per B contact.
    EXPECT_EQ(t.host.progressSteps, 2 * 3 + 2 * 1 + 1);
    EXPECT_TRUE(t.host.keepRunning) << "the flag is left set";
}

TEST(RelayTally, NoAnswerLeavesEverything)
{
    // The question is asked before the long command starts, so a no answer leaves the grid, the
    // drawing and the host untouched.
    Tally t({RelayDrawing("1").coil(20, 200, "R1")});
    t.host.answers = {false};
    t.grid.setCell(1, RelayName, "kept");
    t.run();
    EXPECT_EQ(t.grid.cell(1, RelayName), "kept");
    EXPECT_EQ(t.outcome.end, CommandEnd::Cancelled);
    EXPECT_FALSE(t.app.drawing(0).modified());
    EXPECT_EQ(t.host.longCommandsStarted, 0);
}

TEST(RelayTally, StopDuringTheScanListsWhatWasFoundAndWritesNoCoil)
{
    Tally t({RelayDrawing("1").coil(20, 200, "R1", "old").a(50, 100, "R1"), RelayDrawing("2").a(50, 100, "R2")});
    // Pumps: 1 before the first sheet, then one per block in each pass (2 + 2); the stop at
    // the 5th ends the contact pass of the first sheet before its contact.
    t.host.onPump = [](ScriptedHost& h) {
        if (h.pumps == 5)
            h.keepRunning = false;
    };
    // The coil pass has already listed R1 with its coil, but its contact is never counted. Sheet 2
    // is never scanned, so R2 does not appear at all.
    EXPECT_EQ(t.run(), (std::vector<std::string>{"1|1|R1|||0||0|0|#||"}));
    EXPECT_EQ(t.outcome.end, CommandEnd::Stopped);
    EXPECT_TRUE(t.outcome.coilWrites.empty());
    // A stop writes no breakdown, so the coil keeps "old".
    EXPECT_EQ(t.attribute(0, t.grid.cell(1, RelayObjectIds), "SPEC"), "old");
    EXPECT_FALSE(t.app.drawing(0).modified());
    EXPECT_EQ(t.host.longCommandsStarted, 1);
    EXPECT_FALSE(t.host.running[LongCommand::RelayTally]) << "ended on the way out";
    EXPECT_EQ(t.host.labels[HostLabel::RelayStage], "");
}

TEST(RelayTally, StopWhileReadingWireNumbersLeavesThemUnpaired)
{
    Tally t({RelayDrawing("1").coil(20, 200, "R1").a(50, 100, "R1", "", "C").b(70, 100, "R1", "", "C")});
    // Pumps: 1 before the sheet, 3 per pass; the 8th comes before the first B contact is read.
    t.host.onPump = [](ScriptedHost& h) {
        if (h.pumps == 8)
            h.keepRunning = false;
    };
    // One pump before the sheet plus two passes of three makes seven, so the 8th falls in the
    // wire-number stage. A and B are counted, but C stays blank and the breakdown is "1a,1b".
    EXPECT_EQ(t.run(), (std::vector<std::string>{"1|1|R1|1|1|2||2|0|#||1a,1b"}));
    EXPECT_EQ(t.outcome.end, CommandEnd::Stopped);
    EXPECT_TRUE(t.outcome.coilWrites.empty());
    EXPECT_FALSE(t.app.drawing(0).modified());
}

TEST(RelayTally, MalformedMaskEndsTheTallyBeforeTheListIsTouched)
{
    Tally t({RelayDrawing("1").coil(20, 200, "R1")});
    // "[!]" is a bracket with nothing to match, so the tally must stop with a MaskError.
    t.settings.bContactBlocks = "BCON*,[!]";
    t.grid.setCell(1, RelayName, "kept");
    try {
        t.run();
        FAIL() << "no error";
    } catch (const MaskError& e) {
        // The message is expected to name the setting and quote the bad mask part.
        EXPECT_NE(std::string(e.what()).find("RYBCON: malformed mask \"[!]\""), std::string::npos) << e.what();
    }
    EXPECT_EQ(t.grid.cell(1, RelayName), "kept");
    // The count of 1 means the mask error comes after the long command has started, and the
    // command must still be ended as the error leaves.
    EXPECT_EQ(t.host.longCommandsStarted, 1);
    EXPECT_FALSE(t.host.running[LongCommand::RelayTally]) << "ended on the way out";
}

// Runs the tally against a fake application with one document. The document's data is held through
// a shared_ptr, so its entities, selection sets and log can be examined after the run.
struct FakeTally {
    fake::FakeApplication app;
    std::shared_ptr<fake::FakeDocumentData> data = std::make_shared<fake::FakeDocumentData>();
    ScriptedHost host;
    TextGrid grid;

    FakeTally()
    {
        app.documents_.push_back(data);
        layOutRelayList(grid);
        host.answers = {true};
    }
    RelayTallyResult run()
    {
        // A new connector and default Settings are used on each run.
        FixedConnector connector(app);
        return tallyRelayContacts(connector, Settings{}, host, grid);
    }
};

TEST(RelayTally, AnErrorDeletesTheSelectionSetAndIdlesTheButtons)
{
    FakeTally t;
    t.data->addBlock(1, "COIL", {0, 0, 0}, {{"NAME", "R1"}}, "WIRE");
    // Reading block attributes is made to fail, so the tally throws partway through the scan.
    t.data->failOn = {"block.attributes"};
    EXPECT_THROW(t.run(), CadError);
    EXPECT_TRUE(t.data->selectionSets.empty());
    // The log must show the "SSINSERT" selection set being erased even though the run ended with
    // an exception.
    EXPECT_NE(std::find(t.data->log.begin(), t.data->log.end(), "set.erase:SSINSERT"), t.data->log.end());
    EXPECT_EQ(t.host.longCommandsStarted, 1);
    EXPECT_FALSE(t.host.running[LongCommand::RelayTally]) << "ended on the way out";
}

TEST(RelayTally, ACoilWithANegativeObjectIdGetsItsBreakdown)
{
    // Automation ids are 32-bit signed: half of them are negative.
    FakeTally t;
    // SPEC is the second attribute given, so it sits at index 1 in the check below.
    t.data->addBlock(-7, "COIL", {0, 0, 0}, {{"NAME", "R1"}, {"SPEC", ""}}, "WIRE");
    const RelayTallyResult outcome = t.run();
    EXPECT_EQ(rowsOf(t.grid), (std::vector<std::string>{"1||R1|||0||0|0|#||"}));
    // The id is kept with its sign, so the coil can be found again to write its breakdown.
    EXPECT_EQ(t.grid.cell(1, RelayObjectIds), "-7");
    EXPECT_EQ(t.data->entities[0].attributes[1].text, "()");
    EXPECT_EQ(outcome.coilWrites.size(), 1u);
}

TEST(pairCContacts, EachContactPairsOnceInListOrder)
{
    // Each contact is marked as read, so only the relay name and the two wire numbers decide a
    // pairing.
    auto contact = [](const char* relay, const char* s1, const char* s2) {
        RelayContact c;
        c.relayName = relay;
        c.wireNumber1 = s1;
        c.wireNumber2 = s2;
        c.wireNumbersRead = true;
        return c;
    };
    struct Case {
        const char* name;
        std::vector<RelayContact> as, bs;
        std::string pairedA, pairedB; // one character per contact: 1 paired, 0 not
    };
    // Traced for the list-order case: B1 (1,5) takes A1 ("5") as the first free match. B2 ("5")
    // then finds A1 taken and A2 ("1") not matching, so it stays unpaired. Pairing B1 with A2
    // instead would have paired both.
    const Case cases[] = {
        {"first points match", {contact("R", "1", "2")}, {contact("R", "1", "3")}, "1", "1"},
        {"crosswise match", {contact("R", "1", "2")}, {contact("R", "3", "1")}, "1", "1"},
        {"another relay never pairs", {contact("R", "1", "2")}, {contact("S", "1", "2")}, "0", "0"},
        {"empty numbers never pair", {contact("R", "", "")}, {contact("R", "", "")}, "0", "0"},
        {"an A pairs with one B only",
         {contact("R", "1", "2")},
         {contact("R", "1", ""), contact("R", "2", "")},
         "1",
         "10"},
        {"each B takes the first free A in list order, even where another choice would pair more",
         {contact("R", "5", ""), contact("R", "1", "")},
         {contact("R", "1", "5"), contact("R", "5", "")},
         "10",
         "10"},
        {"a number list matches only as a whole",
         {contact("R", "101,102", "")},
         {contact("R", "101", "102,101")},
         "0",
         "0"},
        {"numbers compare exactly", {contact("R", "a1", "")}, {contact("R", "A1", "")}, "0", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RelayContacts contacts{c.as, c.bs};
        ScriptedHost host;
        pairCContacts(contacts, host);
        std::string pairedA, pairedB;
        for (const RelayContact& a : contacts.aContacts)
            pairedA += a.pairedAsC ? '1' : '0';
        for (const RelayContact& b : contacts.bContacts)
            pairedB += b.pairedAsC ? '1' : '0';
        EXPECT_EQ(pairedA, c.pairedA);
        EXPECT_EQ(pairedB, c.pairedB);
    }
}

TEST(RelayBreakdown, CountsWithoutATrailingComma)
{
    // The arguments are the A, B and C counts. The a and b figures are A-C and B-C, and zero parts
    // are left out: (2,1,1) gives 1a, no b and 1c.
    EXPECT_EQ(relayBreakdown(3, 2, 1), "2a,1b,1c");
    EXPECT_EQ(relayBreakdown(2, 0, 0), "2a");
    EXPECT_EQ(relayBreakdown(0, 2, 0), "2b");
    EXPECT_EQ(relayBreakdown(1, 1, 1), "1c");
    EXPECT_EQ(relayBreakdown(2, 1, 1), "1a,1c");
    EXPECT_EQ(relayBreakdown(0, 0, 0), "");
}

} // namespace

TEST(RelayTally, ARelayStickingOutOfTheLimitsIsReportedInsteadOfDroppedSilently)
{
    // A contact placed inside the limits whose name runs far beyond them, and one placed outside.
    const std::string longName(20000, 'L');
    // The long-named contact is inserted inside the limits but its name runs far past them; "FAR"
    // is placed well outside.
    Tally t({RelayDrawing("1").coil(20, 200, "R1").a(50, 100, "R1").a(60, 100, longName).a(-1e6, -1e6, "FAR")});
    EXPECT_EQ(t.run(), (std::vector<std::string>{"1|1|R1|1||1||1|0|#||1a"}));
    // Only one warning is expected, for the long-named contact; the one wholly outside is dropped
    // without a warning.
    ASSERT_EQ(t.outcome.warnings.size(), 1u);
    const std::string& warning = t.outcome.warnings[0];
    EXPECT_NE(warning.find("sheet1.dxf"), std::string::npos) << warning;
    // The name is cut to 40 characters plus "..." so that the warning stays short, under 300
    // characters here, even for a name of 20000.
    EXPECT_NE(warning.find("\"" + std::string(40, 'L') + "...\""), std::string::npos) << warning;
    EXPECT_NE(warning.find("is not counted"), std::string::npos) << warning;
    EXPECT_LT(warning.size(), 300u);
}
