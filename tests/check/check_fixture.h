// Small sheets built entity by entity for the drawing check's tests, and the exact findings
// expected of them.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "cad/connection.h"
#include "check/drawing_check.h"
#include "dxf/drawing.h"
#include "scripted/scripted_host.h"
#include "support/test_drawing.h"

namespace torvane {
inline std::ostream& operator<<(std::ostream& o, const Finding& f)
{
    o << findingKindName(f.kind) << " " << severityName(f.severity) << " at " << f.point.x << "," << f.point.y << " {";
    for (cad::ObjectId id : f.entities)
        o << " " << id;
    return o << " } \"" << f.message << "\"";
}
} // namespace torvane

namespace torvane::check_testing {

using torvane::testing::TestDrawing;

// A sheet built entity by entity: each call returns the object id the engine gives the entity
// (its place in drawing order, from 1).
struct Sheet {
    TestDrawing d;
    cad::ObjectId next = 1;

    Sheet()
    {
        // A device symbol: a short bar through its insertion point, where a wire ends.
        d.block("DEV", {{0, -1, 0, 1}});
        d.limits(-100, -100, 400, 300);
    }
    cad::ObjectId line(double x1, double y1, double x2, double y2)
    {
        d.line(x1, y1, x2, y2);
        return next++;
    }
    cad::ObjectId device(double x, double y)
    {
        d.insert("DEV", x, y, {}, "0");
        return next++;
    }
    cad::ObjectId mark(double x, double y)
    {
        d.mark(x, y);
        return next++;
    }
    cad::ObjectId number(double x, double y, const std::string& text, double rotation = 0.0)
    {
        d.wireNumberBlock(x, y, text, rotation);
        return next++;
    }
    cad::ObjectId terminal(double x, double y, const std::string& name = "", const std::string& name1 = "")
    {
        d.terminal(x, y, name, name1);
        return next++;
    }
    // A finished wire: a device at each end and its own number in the middle.
    cad::ObjectId wire(double x1, double y1, double x2, double y2, const std::string& text)
    {
        device(x1, y1);
        const cad::ObjectId id = line(x1, y1, x2, y2);
        device(x2, y2);
        number((x1 + x2) / 2, (y1 + y2) / 2, text, x1 == x2 ? 90.0 : 0.0);
        return id;
    }
    // Two numbered wires on one line, from a device at 0,0 to one at 20,0, with a gap after 10.
    std::pair<cad::ObjectId, cad::ObjectId> gapped(double gap)
    {
        device(0, 0);
        const cad::ObjectId first = line(0, 0, 10, 0);
        number(5, 0, "101");
        const cad::ObjectId second = line(10 + gap, 0, 20, 0);
        number(15, 0, "102");
        device(20, 0);
        return {first, second};
    }
};

struct Expected {
    FindingKind kind;
    Severity severity;
    double x, y;
    std::vector<cad::ObjectId> entities;
    std::string says; // a part of the message

    friend std::ostream& operator<<(std::ostream& o, const Expected& e)
    {
        o << findingKindName(e.kind) << " " << severityName(e.severity) << " at " << e.x << "," << e.y << " {";
        for (cad::ObjectId id : e.entities)
            o << " " << id;
        return o << " } \"" << e.says << "\"";
    }
};

inline bool matches(const Finding& f, const Expected& e)
{
    return f.kind == e.kind && f.severity == e.severity && std::abs(f.point.x - e.x) < 1e-9 &&
           std::abs(f.point.y - e.y) < 1e-9 && f.entities == e.entities && f.message.find(e.says) != std::string::npos;
}

inline DrawingCheckResult check(const std::vector<TestDrawing>& drawings, const CheckSettings& checkSettings = {})
{
    engine::EmbeddedApplication app;
    for (std::size_t i = 0; i < drawings.size(); ++i)
        drawings[i].openIn(app, "sheet" + std::to_string(i + 1) + ".dxf");
    ScriptedHost host;
    FixedConnector connector(app);
    return checkDrawings(connector, Settings{}, checkSettings, host);
}

inline void expectFindings(const DrawingCheckResult& result, const std::vector<Expected>& expected,
                           const std::string& name)
{
    SCOPED_TRACE(name);
    std::ostringstream got;
    for (const Finding& f : result.findings)
        got << "\n  " << f;
    ASSERT_EQ(result.findings.size(), expected.size()) << got.str();
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_TRUE(matches(result.findings[i], expected[i]))
            << "finding " << i << ": expected " << expected[i] << got.str();
    // Each message is a pattern the front end can translate, filled to the English shown.
    for (const Finding& f : result.findings) {
        EXPECT_EQ(f.text.kind(), UserText::Kind::Pattern) << f.message;
        EXPECT_EQ(f.text.text(), f.message);
    }
}

using K = FindingKind;
constexpr Severity Err = Severity::Error;
constexpr Severity Warn = Severity::Warning;

} // namespace torvane::check_testing
