// The drawing check on small generated drawings: one drawing per kind of finding, and a clean
// one, each with the exact findings it must give.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "check/check_fixture.h"
#include "support/relay_drawing.h"

using namespace torvane;
using namespace torvane::check_testing;
using ::testing::HasSubstr;
using torvane::testing::RelayDrawing;

namespace {

TEST(DrawingCheck, GivesExactlyTheFindingsOfEachKind)
{
    // Each case pairs one sheet with the exact findings it must give; the name labels a failure.
    struct Case {
        const char* name;
        Sheet sheet;
        std::vector<Expected> expected;
    };
    std::vector<Case> cases;

    {
        // A branch with its mark, a crossing without one, every end at a device.
        Sheet s;
        s.device(0, 0);
        // The two lines meeting at the mark at (20, 0), with the branch down from it, make one net
        // numbered 101.
        s.line(0, 0, 20, 0);
        s.line(20, 0, 40, 0);
        s.device(40, 0);
        s.number(10, 0, "101");
        s.mark(20, 0);
        s.line(20, 0, 20, -10);
        s.device(20, -10);
        // The wire numbered 102 crosses 101 at (30, 0) with no mark and no line ending there,
        // which is a crossing, not a joint, and gives no finding.
        s.wire(30, 10, 30, -10, "102");
        cases.push_back({"a clean sheet", s, {}});
    }
    {
        Sheet s;
        // gapped returns the ids of two lines whose facing ends are the given distance apart, the
        // first ending at (10, 0).
        const auto [l1, l2] = s.gapped(0.5);
        cases.push_back(
            {"line ends 0.5 apart", s, {{K::NearMiss, Warn, 10, 0, {l1, l2}, "0.50 from the end of another"}}});
    }
    {
        Sheet s;
        const auto l1 = s.wire(0, 0, 20, 0, "101");
        // The branch ends on the middle of the first wire with its own number, so the two nets
        // touch without a mark; the branch is named first.
        const auto l2 = s.wire(10, 0, 10, -10, "102");
        cases.push_back(
            {"a branch ending on a wire without a mark", s, {{K::TJoint, Err, 10, 0, {l2, l1}, "two nets"}}});
    }
    {
        // The wire passes 1e-10 beyond the square the trace probes at the branch's end: within
        // the touch tolerance, so the probe finds it as it finds a wire on the square's edge.
        Sheet s;
        // The wire runs at x 0.1000000001, so the square probed at the branch's end (0, 0) falls
        // 1e-10 short of it.
        const auto wire = s.wire(0.1000000001, -10, 0.1000000001, 30, "101");
        s.device(-10, 0);
        const auto branch = s.line(-10, 0, 0, 0);
        s.number(-5, 0, "102");
        cases.push_back({"a branch ending just beyond the probe's reach of a wire",
                         s,
                         {{K::TJoint, Err, 0, 0, {branch, wire}, "two nets"}}});
    }
    {
        Sheet s;
        s.device(0, 0);
        // Three lines end at (10, 0) with no mark; all three are named in the finding.
        const auto l1 = s.line(0, 0, 10, 0);
        const auto l2 = s.line(10, 0, 20, 0);
        s.device(20, 0);
        const auto l3 = s.line(10, 0, 10, -10);
        s.device(10, -10);
        s.number(5, 0, "101");
        cases.push_back({"three line ends without a mark",
                         s,
                         {{K::JunctionWithoutMark, Err, 10, 0, {l1, l2, l3}, "3 wiring lines end here"}}});
    }
    {
        Sheet s;
        s.device(0, 0);
        const auto l1 = s.line(0, 0, 10, 0);
        const auto l2 = s.line(10, 0, 20, 0);
        s.device(20, 0);
        s.number(5, 0, "101");
        // A mark where two ends meet is an error, but a mark touching nothing is only a warning.
        const auto m1 = s.mark(10, 0);
        const auto m2 = s.mark(50, 50);
        cases.push_back({"a mark on a plain joint, a mark on nothing",
                         s,
                         {{K::MarkFewEnds, Warn, 50, 50, {m2}, "joins nothing"},
                          {K::MarkFewEnds, Err, 10, 0, {m1, l1, l2}, "joins 2 line ends"}}});
    }
    {
        // The branch drawn 0.2 off the mark's centre: it crosses the mark, so its own trace takes
        // in the rail, but the mark's square misses it, so the rail's trace leaves it out.
        Sheet s;
        s.wire(0, 20, 0, -20, "101");
        const auto mark = s.mark(0, 0);
        // The branch runs at y 0.2, above the mark's centre at y 0, so the lines see each other
        // one way only.
        const auto branch = s.line(0, 0.2, 20, 0.2);
        s.device(20, 0.2);
        cases.push_back({"a branch 0.2 off its junction mark",
                         s,
                         {{K::NearMiss, Err, 0, 0, {branch, mark}, "joins it one way only"}}});
    }
    {
        Sheet s;
        s.device(0, 0);
        const auto l1 = s.line(0, 0, 10, 0);
        s.number(5, 0, "101");
        cases.push_back({"a wire ending in the open", s, {{K::DanglingEnd, Warn, 10, 0, {l1}, "reaches no"}}});
    }
    {
        Sheet s;
        s.wire(0, 0, 20, 0, "101");
        // One number sits 1.0 above the wire, one is rotated 180 degrees, and one has empty text;
        // the empty one is only a warning.
        const auto off = s.number(8, 1.0, "102");
        const auto below = s.number(14, 0, "103", 180);
        const auto empty = s.number(17, 0, "");
        cases.push_back(
            {"wire numbers no net finds",
             s,
             {{K::NumberOnNoNet, Err, 8, 1, {off}, "\"102\" is found by no net: its insertion point is 1.00"},
              {K::NumberOnNoNet, Err, 14, 0, {below}, "its drawing is not where the lookup looks"},
              {K::NumberOnNoNet, Warn, 17, 0, {empty}, "without a SENBAN text"}}});
    }
    {
        Sheet s;
        s.device(0, 0);
        const auto l1 = s.line(0, 0, 20, 0);
        s.device(20, 0);
        // Both numbers lie on the single line; the finding names them joined by a comma, in the
        // order drawn.
        const auto b1 = s.number(5, 0, "101");
        const auto b2 = s.number(15, 0, "102");
        cases.push_back(
            {"a net with two numbers", s, {{K::NetTwoNumbers, Err, 5, 0, {b1, b2, l1}, "\"101,102\" as one"}}});
    }
    {
        Sheet s;
        const auto l1 = s.wire(0, 0, 10, 0, "101");
        // The wire number of each wire is named two ids after its line.
        const auto b1 = l1 + 2;
        const auto l2 = s.wire(0, 20, 10, 20, "101");
        const auto b2 = l2 + 2;
        // The same number on both sides of a terminal: one wire through the strip.
        s.device(0, 40);
        s.line(0, 40, 10, 40);
        s.terminal(11, 40, "X1-", "1");
        s.line(12, 40, 22, 40);
        s.device(22, 40);
        s.number(5, 40, "102");
        // The same number on both sides of terminal X1-1 is one wire through the strip, so only
        // the two wires above give a finding.
        s.number(17, 40, "102");
        cases.push_back({"one number on two nets of a sheet",
                         s,
                         {{K::NumberOnSeparateNets, Warn, 5, 0, {l1, l2, b1, b2}, "merges them into one row"}}});
    }
    {
        Sheet s;
        // Two terminals named X1-1 give one finding naming both.
        const auto t1 = s.terminal(0, 0, "X1-", "1");
        const auto t2 = s.terminal(10, 0, "X1-", "1");
        // Unnamed terminals: the one with no wiring is a warning, the one on a line with no wire
        // number is an error.
        const auto t3 = s.terminal(20, 0);
        const auto t4 = s.terminal(30, 0);
        s.line(31, 0, 40, 0);
        s.device(40, 0);
        cases.push_back({"terminal numbers twice and missing",
                         s,
                         {{K::TerminalNumberTwice, Err, 0, 0, {t1, t2}, "\"X1-1\" is used by 2 terminals"},
                          {K::TerminalWithoutNumber, Warn, 20, 0, {t3}, "without wiring"},
                          {K::TerminalWithoutNumber, Err, 30, 0, {t4}, "on a net without a wire number"}}});
    }
    {
        Sheet s;
        // Limits run from (0, 0) to (100, 100).
        s.d.limits(0, 0, 100, 100);
        s.device(50, 50);
        s.line(50, 50, 90, 50);
        // This line runs from 90 to 110, so it crosses the right edge at x 100 and gives a
        // warning.
        const auto out = s.line(90, 50, 110, 50);
        s.device(110, 50);
        s.number(70, 50, "101");
        const auto across = s.wire(90, 80, 110, 80, "102");
        // Lies wholly outside the limits, so it is reported as not listed, a warning; the wire
        // across the edge has no line wholly inside and is an error.
        const auto away = s.wire(200, 200, 210, 200, "103");
        cases.push_back({"lines outside the limits",
                         s,
                         {{K::LineOutsideLimits, Warn, 90, 50, {out}, "sticks out"},
                          {K::NetOutsideLimits, Warn, 200, 200, {away}, "outside the drawing limits: not listed"},
                          {K::NetOutsideLimits, Err, 90, 80, {across}, "none of its lines lies wholly inside"}}});
    }

    {
        // A staircase of rungs joined only through junction marks: each round of the trace
        // climbs about two lines, and there are many more lines than rounds. The scan lists the
        // one drawn net as six, each starting 23 lines above the one before.
        Sheet s;
        // 61 rungs 10 apart up to y 600, each with a device at both ends; the limits take in the
        // whole staircase.
        s.d.limits(-100, -100, 400, 700);
        std::vector<cad::ObjectId> lines;
        for (int j = 0; j <= 60; ++j) {
            const double y = 10.0 * j;
            s.device(0, y);
            // Rungs and risers are pushed in turn, so lines[2j] is rung j and the odd indices are
            // risers.
            lines.push_back(s.line(0, y, 20, y));
            s.device(20, y);
            if (j == 0)
                s.number(10, 0, "101");
            if (j < 60) {
                // Risers alternate between x 5 and x 15, so each step is joined only through its
                // two marks, never through one straight vertical line.
                const double x = j % 2 == 0 ? 5 : 15;
                s.mark(x, y);
                lines.push_back(s.line(x, y, x, y + 10));
                s.mark(x, y + 10);
            }
        }
        // 121 lines in all; the six named pieces start at indices 0, 23, 46, 69, 92 and 115.
        cases.push_back({"a net deeper than the trace's rounds",
                         s,
                         {{K::NetCutShort,
                           Err,
                           0,
                           0,
                           {lines[0], lines[23], lines[46], lines[69], lines[92], lines[115]},
                           "the list splits it into 6 nets"}}});
    }

    // Each case is checked as a drawing of its own.
    for (const Case& c : cases)
        expectFindings(check({c.sheet.d}), c.expected, c.name);
}

TEST(DrawingCheck, RelaysAreJudgedOverEveryOpenDrawing)
{
    RelayDrawing first("1");
    // R2 has its coil only in the second drawing and still counts; R9 has no coil in either, so
    // its contact is reported.
    first.coil(50, 50, "R1").a(70, 50, "R2").a(90, 50, "R9"); // entities 2, 3, 4 (the title is 1)
    RelayDrawing second("2");
    second.coil(50, 50, "R2").coil(70, 50, "R1"); // entities 2, 3
    const DrawingCheckResult result = check({first.drawing, second.drawing});
    // The two drawings give one missing coil and two reports of the R1 coil, one per drawing.
    ASSERT_EQ(result.findings.size(), 3u) << ::testing::PrintToString(result.findings);
    EXPECT_TRUE(matches(result.findings[0], {K::ContactWithoutCoil, Err, 90, 50, {4}, "relay \"R9\" has 1 contact"}))
        << result.findings[0];
    EXPECT_TRUE(matches(result.findings[1], {K::CoilNameTwice, Err, 50, 50, {2}, "\"R1\" is on 2 coils"}))
        << result.findings[1];
    // document is the index of the drawing in the list passed to check.
    EXPECT_EQ(result.findings[1].document, 0);
    EXPECT_TRUE(matches(result.findings[2], {K::CoilNameTwice, Err, 70, 50, {3}, "(sheet1.dxf, sheet2.dxf)"}))
        << result.findings[2];
    EXPECT_EQ(result.findings[2].document, 1);
    EXPECT_TRUE(result.hasErrors());
}

TEST(DrawingCheck, TheNearMissDistanceIsASetting)
{
    Sheet s;
    // The two lines' facing ends are 1.5 apart.
    const auto [l1, l2] = s.gapped(1.5);
    // 1.5 apart: two open ends by default, a near miss within 2.
    expectFindings(check({s.d}), {{K::DanglingEnd, Warn, 10, 0, {l1}, ""}, {K::DanglingEnd, Warn, 11.5, 0, {l2}, ""}},
                   "default");
    // Raising NEARDIST to 2 turns the two open ends into one near miss at the first end.
    expectFindings(check({s.d}, CheckSettings{.NEARDIST = 2.0}), {{K::NearMiss, Warn, 10, 0, {l1, l2}, "1.50"}},
                   "NEARDIST=2");
}

TEST(DrawingCheck, ReadsOnlyAndStopsOnRequest)
{
    Sheet s;
    s.wire(0, 0, 20, 0, "101");
    // Each open drawing gets this one T-joint, so the whole run gives two findings, one per
    // document.
    s.wire(10, 0, 10, -10, "102");
    engine::EmbeddedApplication app;
    s.d.openIn(app, "a.dxf");
    s.d.openIn(app, "b.dxf");
    FixedConnector connector(app);
    ScriptedHost host;
    // The check runs over every drawing open in the application, reached through the connector.
    const DrawingCheckResult whole = checkDrawings(connector, Settings{}, CheckSettings{}, host);
    EXPECT_EQ(whole.end, CommandEnd::Done);
    EXPECT_EQ(whole.documentsChecked, 2);
    EXPECT_EQ(whole.findings.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        // After the run, no drawing is marked modified, no selection set is left behind, and the
        // host was asked no question.
        EXPECT_FALSE(app.drawing(i).modified());
        EXPECT_EQ(app.documents()->item(i)->selectionSets()->count(), 0);
    }
    EXPECT_TRUE(host.questions.empty());

    ScriptedHost stopping;
    // Asks the check to stop at the third pump, before both drawings are done.
    stopping.onPump = [](ScriptedHost& h) {
        if (h.pumps == 3)
            h.keepRunning = false;
    };
    const DrawingCheckResult stopped = checkDrawings(connector, Settings{}, CheckSettings{}, stopping);
    EXPECT_EQ(stopped.end, CommandEnd::Stopped);
    EXPECT_LT(stopped.documentsChecked, 2);
    // Selection sets are removed on stopping as well as on finishing.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(app.documents()->item(i)->selectionSets()->count(), 0);
}

} // namespace
