// What designers draw on purpose gives no finding, and a fault gives one finding: symbols that
// stop short of their wires, continuation texts, spare cores, rails, terminals drawn at both their
// sides; a gap between two ends drawn at a slant, a junction mark beside its joint.
#include <gtest/gtest.h>

#include "check/check_fixture.h"
#include "check/check_model.h"
#include "support/relay_drawing.h"

using namespace torvane;
using namespace torvane::check_testing;

namespace {

TEST(DeliberateStyle, GivesNoFindingForStylesAndOneForEachFault)
{
    // Each case pairs one sheet with the exact findings it must give; the name labels a failure.
    struct Case {
        const char* name;
        Sheet sheet;
        std::vector<Expected> expected;
    };
    std::vector<Case> cases;

    // Draws a line and places its wire number at the line's middle in x and at y1, so on a
    // horizontal line the number sits on the line; returns the line's id for the expectations.
    const auto numberedLine = [](Sheet& s, double x1, double y1, double x2, double y2, const std::string& text) {
        const cad::ObjectId id = s.line(x1, y1, x2, y2);
        s.number((x1 + x2) / 2, y1, text);
        return id;
    };
    {
        Sheet s;
        // With the wire running from 0 to 20, these devices sit 0.5 before its start and 1 past
        // its end, and neither gap gives a finding.
        s.device(-0.5, 0); // the symbol stops 0.5 short of the wire
        numberedLine(s, 0, 0, 20, 0, "101");
        s.device(21, 0);
        cases.push_back({"symbols 0.5 and 1 short of the wire", s, {}});
    }
    {
        Sheet s;
        s.device(0, 0);
        const auto l = numberedLine(s, 0, 0, 20, 0, "101");
        // The same layout with the right device 1.5 past the end gives one DanglingEnd at the
        // line's end (20, 0).
        s.device(21.5, 0);
        cases.push_back({"a symbol 1.5 short of the wire", s, {{K::DanglingEnd, Warn, 20, 0, {l}, "reaches no"}}});
    }
    {
        Sheet s;
        // Five ways of writing a reference to another sheet; each is put 2 past the end of its own
        // wire and rows are 20 apart, so every wire has exactly one text beside its open end.
        const char* references[] = {"->2/3", "2-3", "/3.2", "1/3", "12/A3"};
        for (int k = 0; k < 5; ++k) {
            const double y = 20.0 * k;
            s.device(0, y);
            numberedLine(s, 0, y, 30, y, std::to_string(101 + k));
            s.d.text(32, y + 0.5, 2, references[k]);
        }
        cases.push_back({"wires going on to other sheets", s, {}});
    }
    {
        // The reference written as MTEXT, in a font of its own; a note in MTEXT is still none.
        Sheet s;
        s.device(0, 20);
        const auto l = numberedLine(s, 0, 20, 30, 20, "102");
        s.device(0, 0);
        numberedLine(s, 0, 0, 30, 0, "101");
        // By the DXF group codes 10 and 20, the reference in a font code sits at (32, 2) beside
        // the wire at y 0, and the note with its paragraph break sits at (32, 22) beside the wire
        // at y 20, which alone is reported.
        s.d.raw("0\nMTEXT\n8\n0\n10\n32\n20\n2\n40\n2\n1\n{\\fArial|b0|i0;\\L->2/3}\n");
        s.d.raw("0\nMTEXT\n8\n0\n10\n32\n20\n22\n40\n2\n1\nto\\Pmotor\n");
        cases.push_back({"a reference in MTEXT", s, {{K::DanglingEnd, Warn, 30, 20, {l}, "reaches no"}}});
    }
    {
        Sheet s;
        s.device(0, 0);
        const auto l = numberedLine(s, 0, 0, 30, 0, "101");
        // Text beside an open end that is no sheet reference leaves the end dangling.
        s.d.text(32, 0.5, 2, "to motor");
        cases.push_back({"a note is no continuation", s, {{K::DanglingEnd, Warn, 30, 0, {l}, "reaches no"}}});
    }
    {
        Sheet s;
        // Two SPARE lines have no devices at all and share one number; the P24 lines are two nets
        // under one name, the first with a device only at its right end and its name written
        // beside its left end.
        numberedLine(s, 0, 0, 30, 0, "SPARE");
        numberedLine(s, 0, 10, 30, 10, "SPARE");
        numberedLine(s, 0, 20, 30, 20, "P24");
        s.d.text(-5, 21, 2, "P24");
        s.device(30, 20);
        s.device(0, 30);
        numberedLine(s, 0, 30, 30, 30, "P24");
        s.device(30, 30);
        cases.push_back({"spare cores end open, rails carry one name on several nets", s, {}});
    }
    {
        // Terminal X1-5 drawn at both its sides, the panel wire above, the field wire below.
        Sheet s;
        s.device(0, 10);
        numberedLine(s, 0, 10, 20, 10, "102");
        // Both terminal symbols are named X1-5, three apart, one on each side of the wire numbered
        // 102.
        s.terminal(21, 10, "X1-", "5");
        s.terminal(21, 7, "X1-", "5");
        numberedLine(s, 22, 7, 40, 7, "102");
        s.device(40, 7);
        // Terminal X1-6 drawn on two sheets' worth of place apart, one wire through it.
        s.device(0, 50);
        numberedLine(s, 0, 50, 20, 50, "103");
        s.terminal(21, 50, "X1-", "6");
        // The same terminal drawn 100 to the right of its first drawing, with the wire's number
        // repeated on the far side.
        s.terminal(121, 50, "X1-", "6");
        numberedLine(s, 122, 50, 140, 50, "103");
        s.device(140, 50);
        cases.push_back({"one wire through a terminal drawn at both its sides", s, {}});
    }
    {
        Sheet s;
        s.device(0, 0);
        const auto l1 = numberedLine(s, 0, 0, 10, 0, "101");
        // The second line starts at (10.09, 0.09), so the gap to (10, 0) is the square root of
        // 0.0081 + 0.0081, about 0.127, reported as 0.13.
        const auto l2 = numberedLine(s, 10.09, 0.09, 20, 0.09, "102");
        s.device(20, 0.09);
        cases.push_back(
            {"a gap between two ends at a slant", s, {{K::NearMiss, Warn, 10, 0, {l1, l2}, "0.13 from the end"}}});
    }
    {
        Sheet s;
        s.device(0, 0);
        const auto l1 = numberedLine(s, 0, 0, 10, 0, "101");
        const auto l2 = s.line(10, 0, 20, 0);
        s.device(20, 0);
        const auto l3 = s.line(10, 0, 10, -10);
        s.device(10, -10);
        // The mark sits 0.5 to the right of the joint at (10, 0); the finding is at the joint and
        // names the three lines and the mark.
        const auto m = s.mark(10.5, 0);
        cases.push_back({"a junction mark beside its joint",
                         s,
                         {{K::JunctionWithoutMark, Err, 10, 0, {l1, l2, l3, m}, "drawn 0.50 away"}}});
    }
    // Each case is checked as a drawing of its own, so no sheet's entities meet another's.
    for (const Case& c : cases)
        expectFindings(check_testing::check({c.sheet.d}), c.expected, c.name);
}

TEST(DeliberateStyle, ContinuationTexts)
{
    // Accepted forms: an arrow or dash before a sheet and place, a leading slash, a trailing kana
    // word, and spaces around the reference.
    for (const char* text : {"→2/3", "2-3", "/3.2", "/3", "1/3より", "→3/3", " 12/A3 ", "2/3へ", "->4.1"})
        EXPECT_TRUE(torvane::check::isContinuationText(text)) << text;
    // Refused: empty text, bare numbers and names, a slash or arrow alone, a sheet with nothing
    // after the slash, a reference followed by words, and a letter and a number joined by a dash.
    for (const char* text : {"", "3", "101", "P24", "EB", "2/", "/", "→", "SPARE", "2/3 motor", "A-1"})
        EXPECT_FALSE(torvane::check::isContinuationText(text)) << text;
}

} // namespace

namespace {

TEST(OmissionFindings, NameWhatTheListsLeaveOut)
{
    struct Case {
        const char* name;
        Sheet sheet;
        std::vector<Expected> expected;
    };
    std::vector<Case> cases;
    {
        Sheet s;
        s.device(0, 0);
        const auto l = s.line(0, 0, 20, 0);
        s.device(20, 0);
        // The second net carries a number, so only the first line is reported.
        s.wire(0, 20, 20, 20, "101");
        cases.push_back({"a net without a number", s, {{K::NetWithoutNumber, Warn, 0, 0, {l}, "has no wire number"}}});
    }
    {
        Sheet s;
        s.device(0, 0);
        s.line(0, 0, 20, 0);
        s.device(20, 0);
        s.d.wireNumberBlock(10, 0, "101");
        // A second wire-number block on layer 0 at the same place; the check reads one block there
        // and reports the other as not read.
        s.d.insert("SENBAN", 10, 0, {{"SENBAN", "102"}}, "0"); // replaces nothing: one block is read
        const auto lost = s.next + 1;
        cases.push_back({"a wire-number block on another layer",
                         s,
                         {{K::LooksLikeWiring, Err, 10, 0, {lost}, "\"102\" is not read: its layer \"0\""}}});
    }
    {
        Sheet s;
        s.device(0, 0);
        s.line(0, 0, 10, 0);
        s.number(5, 0, "101");
        s.d.line(10, 0, 20, 0, "0");
        // This line was drawn straight through s.d, so its id is read from s.next and the counter
        // moved on by hand.
        const auto piece = s.next++;
        s.device(20, 0);
        // Drawn on the wiring layer but with colour 1 rather than 256, which in DXF means the
        // layer's colour.
        s.d.line(0, 20, 20, 20, "WIRE", 1);
        const auto red = s.next++;
        s.wire(20, 20, 40, 20, "102");
        cases.push_back({"wiring pieces on another layer and in another colour",
                         s,
                         {{K::LooksLikeWiring, Err, 20, 20, {red}, "its colour is not 256"},
                          {K::LooksLikeWiring, Err, 10, 0, {piece}, "its layer \"0\" is not WIRE"}}});
    }
    {
        // A branch on layer 0 at its junction mark: the piece is the fault, not the mark.
        Sheet s;
        s.wire(0, 0, 20, 0, "101");
        s.mark(10, 0);
        // The mark stays on the wiring layer; the finding names only the branch, so the mark is
        // not reported as joining too few ends.
        s.d.line(10, 0, 10, -10, "0");
        const auto branch = s.next++;
        s.device(10, -10);
        cases.push_back({"a branch on another layer at its mark",
                         s,
                         {{K::LooksLikeWiring, Err, 10, 0, {branch}, "its layer \"0\" is not WIRE"}}});
    }
    {
        Sheet s;
        s.wire(0, 0, 20, 0, "101");
        s.device(0, 20);
        s.line(0, 20, 20, 20);
        s.device(20, 20);
        // The block's tag differs from SENBAN only in letter case, and the finding says so.
        s.d.insert("SENBAN", 10, 20, {{"senban", "102"}}, "SENBAN");
        const auto lower = s.next++;
        cases.push_back(
            {"a wire-number tag in lower case",
             s,
             {{K::LooksLikeWiring, Err, 10, 20, {lower}, "tag \"senban\" is not SENBAN (the letter case"}}});
    }
    for (const Case& c : cases)
        expectFindings(check_testing::check({c.sheet.d}), c.expected, c.name);
}

TEST(OmissionFindings, ContactsTheTallySkipsAreNamedWithWhy)
{
    torvane::testing::RelayDrawing r("1");
    // Coil and contact for R1 on the wiring layer inside the limits are counted and give no
    // finding.
    r.coil(50, 50, "R1").a(70, 50, "R1");                        // 2, 3
    r.drawing.insert("ACON", 90, 50, {{"NAME", "R1"}}, "0");     // 4: another layer
    r.drawing.insert("ACON", 419, 50, {{"NAME", "R1"}}, "WIRE"); // 5: beyond the limits
    // Both untallied contacts are reported with the reason each one is left out of the relay
    // tally.
    const DrawingCheckResult result = check_testing::check({r.drawing});
    expectFindings(result,
                   {{K::ContactNotTallied, Err, 90, 50, {4}, "its layer \"0\" is not WIRE"},
                    {K::ContactNotTallied, Err, 419, 50, {5}, "not drawn wholly inside the drawing limits"}},
                   "contacts");
}

} // namespace
