// The drawings read from exported copies against the walk call by call: the same lists, cell for
// cell, for the wire scan, the relay tally, the terminal pick and the check, on every drawing
// set of the project that carries handles (the samples, the fixtures, a generated project when
// one was made); a relay write through a copy reaches the drawing in the CAD; a CAD without the
// export is walked.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "cad/connection.h"
#include "cad/drawing_queries.h"
#include "check/check_settings.h"
#include "check/drawing_check.h"
#include "com/com_application.h"
#include "com/snapshot.h"
#include "com/support/mock_bricscad.h"
#include "commands/list_layouts.h"
#include "dxf/drawing.h"
#include "relays/relay_tally.h"
#include "scripted/scripted_host.h"
#include "settings/settings.h"
#include "shell/text_grid.h"
#include "support/grid_rows.h"
#include "terminals/terminal_acquisition.h"
#include "wires/wire_scan.h"

namespace torvane {
namespace {

namespace fs = std::filesystem;

// Every list the commands make of the open drawings, as rows of cells.
std::vector<std::string> allLists(CadConnector& connector)
{
    const Settings settings;
    std::vector<std::string> out;
    ScriptedHost host;
    host.defaultAnswer = true;
    TextGrid wires;
    layOutWireList(wires);
    scanWireNumbers(connector, settings, host, wires);
    for (std::string& row : testing::gridRows(wires))
        out.push_back("wires " + row);
    TextGrid relays;
    layOutRelayList(relays);
    tallyRelayContacts(connector, settings, host, relays);
    for (std::string& row : testing::gridRows(relays))
        out.push_back("relays " + row);
    for (const Finding& f : checkDrawings(connector, settings, CheckSettings{}, host).findings) {
        std::ostringstream row;
        row << "check " << f.document << ' ' << f.documentName << ' ' << findingKindName(f.kind) << ' ' << f.message
            << ' ' << f.point.x << ',' << f.point.y;
        for (cad::ObjectId id : f.entities)
            row << ' ' << id;
        out.push_back(row.str());
    }
    // The terminals of the active drawing, as the port picks them.
    TextGrid terminals;
    layOutTerminalList(terminals);
    pickTerminals(connector, settings, host, terminals);
    for (std::string& row : testing::gridRows(terminals))
        out.push_back("terminals " + row);
    return out;
}

// Every entity of the active drawing, as the user at the mock would pick them all.
std::vector<cad::ObjectId> everyEntity(engine::EmbeddedApplication& app)
{
    std::vector<cad::ObjectId> ids;
    const std::size_t n = app.drawing(app.documentCount() - 1).entityCount();
    for (std::size_t e = 0; e < n; ++e)
        ids.push_back(engine::objectIdOf(e));
    return ids;
}

struct Outcome {
    std::vector<std::string> lists;
    std::uint64_t calls = 0;
    int snapshots = 0;
};

Outcome listsOf(const std::vector<fs::path>& files, bool walk, bool offerExport = true)
{
    engine::ScriptedPort port;
    engine::EmbeddedApplication engine(&port);
    for (const fs::path& file : files)
        engine.open(file);
    testing::MockServerState state;
    state.offerExport = offerExport;
    state.idOffset = 0x10000; // ids unlike the copy's, as a CAD's are
    com::ComApartment apartment;
    com::ComApplication app(
        com::Dispatch(std::make_shared<com::Session>(), testing::makeMockApplication(engine, state), "Application"));
    Outcome outcome;
    port.entityPicks.push_back(everyEntity(engine));
    if (walk) {
        FixedConnector connector(app);
        outcome.lists = allLists(connector);
    } else {
        com::SnapshotApplication copies(app);
        FixedConnector connector(copies);
        outcome.lists = allLists(connector);
        outcome.snapshots = copies.snapshotsTaken();
    }
    for (const auto& [member, count] : app.calls())
        outcome.calls += count;
    return outcome;
}

std::vector<std::vector<fs::path>> drawingSets()
{
    const fs::path source = TORVANE_SOURCE_DIR;
    std::vector<std::vector<fs::path>> sets;
    std::vector<fs::path> samples;
    for (const auto& entry : fs::directory_iterator(source / "samples"))
        if (entry.path().extension() == ".dxf")
            samples.push_back(entry.path());
    std::sort(samples.begin(), samples.end());
    sets.push_back(samples);
    for (const auto& entry : fs::recursive_directory_iterator(source / "tests" / "fixtures"))
        if (entry.path().extension() == ".dxf")
            sets.push_back({entry.path()});
    // A generated project, when the benchmark's set-up has made one.
    const fs::path project = fs::path(TORVANE_BINARY_DIR) / "bench-com" / "project10";
    if (fs::is_directory(project)) {
        std::vector<fs::path> sheets;
        for (const auto& entry : fs::directory_iterator(project))
            if (entry.path().extension() == ".dxf")
                sheets.push_back(entry.path());
        std::sort(sheets.begin(), sheets.end());
        sets.push_back(sheets);
    }
    return sets;
}

bool everyEntityHasAHandle(const fs::path& file)
{
    try {
        const auto drawing = dxf::Drawing::readFile(file);
        for (std::size_t e = 0; e < drawing->entityCount(); ++e)
            if (drawing->entityHandle(e).empty())
                return false;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

TEST(DrawingCopies, GiveTheListsOfTheWalkCellForCell)
{
    int compared = 0;
    for (const std::vector<fs::path>& set : drawingSets()) {
        if (set.empty() || !std::all_of(set.begin(), set.end(), everyEntityHasAHandle))
            continue;
        SCOPED_TRACE(set.front().string());
        const Outcome walked = listsOf(set, true);
        const Outcome copied = listsOf(set, false);
        EXPECT_EQ(copied.snapshots, static_cast<int>(set.size()));
        EXPECT_EQ(copied.lists.size(), walked.lists.size());
        const auto [copiedRow, walkedRow] =
            std::mismatch(copied.lists.begin(), copied.lists.end(), walked.lists.begin(), walked.lists.end());
        if (copiedRow != copied.lists.end() && walkedRow != walked.lists.end())
            ADD_FAILURE() << "the first row that differs\n copied: " << *copiedRow << "\n walked: " << *walkedRow;
        EXPECT_FALSE(walked.lists.empty());
        EXPECT_LT(copied.calls, walked.calls);
        ++compared;
    }
    EXPECT_GE(compared, 2); // the samples and a fixture at least
}

TEST(DrawingCopies, ACadWithoutTheExportIsWalked)
{
    const fs::path sheet = fs::path(TORVANE_SOURCE_DIR) / "samples" / "sheet1.dxf";
    const Outcome walked = listsOf({sheet}, true);
    const Outcome fallback = listsOf({sheet}, false, false);
    EXPECT_EQ(fallback.snapshots, 0);
    EXPECT_EQ(fallback.lists, walked.lists);
}

std::unique_ptr<cad::Layer> layerNamed(cad::Document& document, const std::string& name)
{
    std::unique_ptr<cad::Layers> layers = document.layers();
    for (int i = 0; i < layers->count(); ++i)
        if (std::unique_ptr<cad::Layer> layer = layers->item(i); layer->name() == name)
            return layer;
    return nullptr;
}

// The sheet number attribute of the drawing's title block.
std::unique_ptr<cad::AttributeRef> titleAttribute(cad::Document& document)
{
    SelectionSetGuard set(emptySelectionSet(document, "SSTITLE"));
    set->select(cad::SelectMode::All, std::nullopt, std::nullopt, cad::Filter().add(0, "INSERT").add(2, "TITLE"));
    std::unique_ptr<cad::Entity> block = set->item(0);
    std::unique_ptr<cad::AttributeRef> attribute = std::move(cad::requireBlockRef(*block).attributes().at(0));
    set.erase();
    return attribute;
}

struct LockedTitleSheet {
    LockedTitleSheet()
    {
        engine.open(fs::path(TORVANE_SOURCE_DIR) / "samples" / "sheet1.dxf");
        layerNamed(*engine.activeDocument(), "TITLE")->setLocked(true);
    }
    bool lockedInCad() { return layerNamed(*engine.activeDocument(), "TITLE")->locked(); }

    engine::ScriptedPort port;
    engine::EmbeddedApplication engine{&port};
    testing::MockServerState state;
    com::ComApartment apartment;
    com::ComApplication app{
        com::Dispatch(std::make_shared<com::Session>(), testing::makeMockApplication(engine, state), "Application")};
    com::SnapshotApplication copies{app};
};

// The scan reads the sheet number with the title layer unlocked; over the copies that is a read of
// the copy, and the CAD's layer is never touched.
TEST(DrawingCopies, ATitleLayerUnlockedToReadTheCopyStaysLockedInTheCad)
{
    LockedTitleSheet cad;
    FixedConnector connector(cad.copies);
    ScriptedHost host;
    host.defaultAnswer = true;
    TextGrid wires;
    layOutWireList(wires);
    scanWireNumbers(connector, Settings{}, host, wires);
    EXPECT_EQ(cad.copies.snapshotsTaken(), 1);
    EXPECT_EQ(wires.cell(1, WireSheet), "1");
    EXPECT_EQ(cad.state.calls["Lock"], 0);
    EXPECT_TRUE(cad.lockedInCad());
}

// A write to the CAD while the copy's layer is unlocked finds the CAD's layer unlocked; locked
// again in the copy, the layer ends locked in the CAD once the command lets go of it.
TEST(DrawingCopies, AWriteToTheCadUnlocksTheCadsLayerFirst)
{
    LockedTitleSheet cad;
    std::unique_ptr<cad::Document> document = cad.copies.activeDocument();
    std::unique_ptr<cad::Layer> title = layerNamed(*document, "TITLE");
    title->setLocked(false);
    EXPECT_TRUE(cad.lockedInCad());

    titleAttribute(*document)->setText("8");
    EXPECT_FALSE(cad.lockedInCad());
    EXPECT_EQ(titleAttribute(*cad.engine.activeDocument())->text(), "8");

    title->setLocked(true);
    title.reset();
    EXPECT_TRUE(cad.lockedInCad());
}

} // namespace
} // namespace torvane
