// A busy BricsCAD (every call rejected for a while, as while a command runs in it): the calls wait
// for it within their patience and the scan completes; past the patience, or after a stop
// request, the scan ends with the user's words for it; either way the selection sets the scan
// made in the drawing are deleted once the CAD takes calls again.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>

#include "cad/connection.h"
#include "com/call_watch.h"
#include "com/com_application.h"
#include "com/snapshot.h"
#include "com/support/mock_bricscad.h"
#include "commands/list_layouts.h"
#include "scripted/scripted_host.h"
#include "settings/settings.h"
#include "shell/text_grid.h"
#include "support/grid_rows.h"
#include "wires/wire_scan.h"

namespace torvane {
namespace {

using namespace std::chrono_literals;

struct Scan {
    std::vector<std::string> rows;
    std::string error;
    int rejected = 0;
    int setsLeft = 0;
};

// The wire scan of the sample sheet over the mock in this process, busy as given.
Scan scanBusy(const std::string& busyMember, int busyAfter, int busyFor, std::chrono::milliseconds patience,
              bool stopped, bool copies)
{
    com::ComApartment apartment;
    std::atomic<bool> stop{stopped};
    com::CallWatch watch(com::CallLimits{patience, std::chrono::seconds(120), [&stop] { return stop.load(); }});
    engine::ScriptedPort port;
    engine::EmbeddedApplication engine(&port);
    engine.open(std::filesystem::path(TORVANE_SOURCE_DIR) / "samples" / "sheet1.dxf");
    testing::MockServerState state;
    state.busyMember = busyMember;
    state.busyAfter = busyAfter;
    state.busyFor = busyFor;
    com::ComApplication app(
        com::Dispatch(std::make_shared<com::Session>(), testing::makeMockApplication(engine, state), "Application"));
    Scan scan;
    {
        com::SnapshotApplication copied(app);
        FixedConnector connector(copies ? static_cast<cad::Application&>(copied) : app);
        ScriptedHost host;
        host.defaultAnswer = true;
        TextGrid grid;
        layOutWireList(grid);
        try {
            scanWireNumbers(connector, Settings{}, host, grid);
            scan.rows = testing::gridRows(grid);
        } catch (const CadError& e) {
            scan.error = e.what();
        }
    }
    scan.rejected = state.rejected;
    scan.setsLeft = engine.documents()->item(0)->selectionSets()->count();
    return scan;
}

TEST(BusyCad, CallsWaitWithinTheirPatienceAndTheSelectionSetsGo)
{
    const Scan calm = scanBusy("", -1, 0, 5s, false, false);
    ASSERT_TRUE(calm.error.empty()) << calm.error;
    struct Case {
        const char* name;
        const char* busyMember; // busy once it has been called busyAfter times
        int busyAfter;
        int busyFor; // milliseconds
        std::chrono::milliseconds patience;
        bool stopped; // a stop request before the scan
        bool copies;
        const char* error; // the start of the message; nullptr: the scan completes
    };
    const Case cases[] = {
        {"busy for a while: the walk waits", "HasAttributes", 3, 600, 10s, false, false, nullptr},
        {"busy for a while: the copies wait", "Export", 0, 600, 10s, false, true, nullptr},
        // The scan gives up after 1 s; the clean-up waits on and finds the CAD free at 1.5 s.
        {"busy past the patience", "HasAttributes", 3, 1500, 1s, false, false,
         "BricsCAD is busy (a command, a dialog or a regeneration is running in it) and did not take the call "
         "BlockReference.HasAttributes within 1 s"},
        {"busy past the patience while exporting", "Export", 0, 1500, 1s, false, true,
         "BricsCAD is busy (a command, a dialog or a regeneration is running in it) and did not take the call "
         "Document.Export within 1 s"},
        // The scan gives up at once; the clean-up waits its grace and finds the CAD free.
        {"stopped while busy", "HasAttributes", 3, 900, 10s, true, false,
         "Stopped while BricsCAD was busy: it had not taken the call BlockReference.HasAttributes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Scan scan = scanBusy(c.busyMember, c.busyAfter, c.busyFor, c.patience, c.stopped, c.copies);
        EXPECT_GT(scan.rejected, 0);
        EXPECT_EQ(scan.setsLeft, 0);
        if (c.error) {
            EXPECT_EQ(scan.error.rfind(c.error, 0), 0u) << scan.error;
        } else {
            EXPECT_EQ(scan.error, "");
            EXPECT_EQ(scan.rows, calm.rows);
        }
    }
}

} // namespace
} // namespace torvane
