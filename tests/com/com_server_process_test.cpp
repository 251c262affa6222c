// torvane-cli against the mock BricsCAD running as a process of its own: calls cross the
// process boundary through the system's marshalling, as they do with the real application.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cad/connection.h"
#include "com/automation.h"
#include "com/support/server_process.h"
#include "commands/connection_prelude.h"
#include "shell/atomic_file.h"
#include "support/relay_drawing.h"

namespace torvane {
namespace {

using testing::buildFolder;
using testing::hostPath;
using testing::Outcome;
using testing::Process;
using testing::quoted;

Outcome runCli(const std::wstring& arguments)
{
    return testing::runProgram(L"torvane-cli.exe", arguments);
}

std::unique_ptr<Process> startServer(const std::wstring& arguments)
{
    return testing::startMockServer(arguments);
}

// A source-tree path as this system sees it.
std::wstring sourcePath(const std::string& relative)
{
    return hostPath(std::string(TORVANE_SOURCE_DIR) + "/" + relative);
}

std::wstring sampleSheets()
{
    return quoted(sourcePath("samples/sheet1.dxf")) + L" " + quoted(sourcePath("samples/sheet2.dxf")) + L" " +
           quoted(sourcePath("samples/sheet3.dxf"));
}

// The same drawings twice in a fresh folder: one copy the command works on directly, one the
// mock server opens.
class DrawingCopies {
public:
    DrawingCopies(const std::string& name, const std::vector<std::pair<std::string, std::string>>& drawings)
    {
        const std::filesystem::path root = buildFolder() / "tests" / "com-server" / name;
        std::filesystem::remove_all(root);
        for (const char* side : {"engine", "server"}) {
            std::filesystem::create_directories(root / side);
            for (const auto& [file, bytes] : drawings)
                writeFileAtomically(root / side / file, bytes);
        }
        drawings_ = drawings;
        root_ = root;
    }

    // The drawings of one side as command-line arguments.
    std::wstring arguments(const char* side) const
    {
        std::wstring out;
        for (const auto& [name, bytes] : drawings_)
            out += L" " + quoted((root_ / side / name).wstring());
        return out;
    }
    // Every drawing has the same bytes on both sides; returns how many of them were changed.
    int expectSameDrawings() const
    {
        int changed = 0;
        for (const auto& [name, bytes] : drawings_) {
            const std::string server = readWholeFile(root_ / "server" / name);
            EXPECT_EQ(server, readWholeFile(root_ / "engine" / name)) << name;
            changed += server != bytes;
        }
        return changed;
    }

private:
    std::filesystem::path root_;
    std::vector<std::pair<std::string, std::string>> drawings_;
};

using Drawings = std::vector<std::pair<std::string, std::string>>;

Drawings sourceFiles(const std::vector<std::string>& relative)
{
    Drawings out;
    for (const std::string& r : relative)
        out.emplace_back(std::filesystem::path(r).filename().string(),
                         readWholeFile(std::filesystem::path(hostPath(TORVANE_SOURCE_DIR)) / r));
    return out;
}

// Two sheets of the earlier suites' kind: relays with A, B and C contacts, a coil whose
// breakdown changes, terminals with attribute text and one named by the net it ends on.
Drawings generatedSheets()
{
    testing::RelayDrawing one("1");
    one.coil(20, 200, "R1", "", {{"TYPE", "MY2"}, {"TYPE1", "-DC24"}})
        .a(50, 100, "R1", "11", "12")
        .a(70, 100, "R1", "13", "C1")
        .b(110, 100, "R1", "17", "C1")
        .coil(40, 200, "R2", "(1a)")
        .a(150, 100, "R2");
    one.drawing.terminal(60, 250, "TB", "3").terminal(20, 250, "X1-", "12").terminal(40, 250, "");
    one.drawing.line(40, 250, 40, 280).wireNumberBlock(40, 265, "T5", 90);
    testing::RelayDrawing two("2");
    two.coil(20, 200, "R3", "(1b)").b(50, 100, "K5");
    return {{"gen1.dxf", one.drawing.dxf()}, {"gen2.dxf", two.drawing.dxf()}};
}

Drawings sampleDrawings()
{
    return sourceFiles({"samples/sheet1.dxf", "samples/sheet2.dxf", "samples/sheet3.dxf"});
}

Drawings fixtureDrawings()
{
    return sourceFiles({"tests/fixtures/dxf/seed_r12.dxf", "tests/fixtures/dxf/seed_r2000.dxf"});
}

// Ends the server: it saves what changed (--save) and leaves.
void stopServer(std::unique_ptr<Process>& server)
{
    server->input.closeWrite();
    EXPECT_EQ(server->wait(), 0u) << server->errors.readAll();
    server.reset();
}

TEST(ComServerProcess, WireScanOfTheSamplesEqualsTheEngine)
{
    const Outcome engine = runCli(L"wires --yes --format csv " + sampleSheets());
    ASSERT_EQ(engine.exitCode, 0u) << engine.err;
    auto server = startServer(sampleSheets());
    const Outcome automation = runCli(L"wires --bricscad --yes --format csv --call-counts");
    EXPECT_EQ(automation.exitCode, 0u) << automation.err;
    EXPECT_EQ(automation.out, engine.out);
    std::printf("automation calls of the sample scan:\n%s", automation.err.c_str());
}

// The mock busy for a while once the scan is under way, its rejections crossing the process
// boundary: the scan waits and gives the engine's list, or past --busy-wait ends with the user's
// words for it; no selection set is left in a drawing either way.
TEST(ComServerProcess, ABusyCadIsWaitedFor)
{
    const Outcome engine = runCli(L"wires --yes --format csv " + sampleSheets());
    ASSERT_EQ(engine.exitCode, 0u) << engine.err;
    struct Case {
        const char* name;
        const wchar_t* busy;    // the mock's --busy
        const wchar_t* options; // torvane-cli's
        const char* error;      // nullptr: the scan completes
    };
    const Case cases[] = {
        {"walk", L"HasAttributes:3:1500", L" --walk", nullptr},
        {"copies", L"Export:1:1500", L"", nullptr},
        {"past the wait", L"HasAttributes:3:1500", L" --walk --busy-wait 1",
         "torvane-cli: BricsCAD is busy (a command, a dialog or a regeneration is running in it) and did not take "
         "the call BlockReference.HasAttributes within 1 s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto server = startServer(L"--busy " + std::wstring(c.busy) + L" " + sampleSheets());
        const Outcome automation = runCli(L"wires --bricscad --yes --format csv" + std::wstring(c.options));
        server->input.closeWrite();
        EXPECT_EQ(server->wait(), 0u);
        std::string report = server->errors.readAll();
        std::erase(report, '\r');
        if (c.error) {
            EXPECT_EQ(automation.exitCode, 1u);
            EXPECT_EQ(automation.err.rfind(c.error, 0), 0u) << automation.err;
        } else {
            EXPECT_EQ(automation.exitCode, 0u) << automation.err;
            EXPECT_EQ(automation.out, engine.out);
        }
        EXPECT_EQ(report.find("calls rejected: 0 "), std::string::npos) << report;
        for (const char* sheet : {"sheet1.dxf", "sheet2.dxf", "sheet3.dxf"})
            EXPECT_NE(report.find("selection sets left in " + std::string(sheet) + ":\n"), std::string::npos) << report;
    }
}

// The mock hung in the middle of the scan (it answers a call only seconds later, taking no other
// meanwhile): the call is given up after --answer-timeout and the command ends saying so.
TEST(ComServerProcess, AnUnansweredCallEndsTheCommand)
{
    auto server = startServer(L"--hang HasAttributes:3:3000 " + sampleSheets());
    const Outcome automation = runCli(L"wires --bricscad --yes --walk --answer-timeout 1");
    EXPECT_EQ(automation.exitCode, 1u);
    EXPECT_EQ(automation.err.rfind("torvane-cli: BricsCAD did not answer the call BlockReference.HasAttributes "
                                   "within 1 s: it may be hung, or waiting for an answer in a dialog",
                                   0),
              0u)
        << automation.err;
    stopServer(server);
}

TEST(ComServerProcess, WireScanOfTheSuitesDrawingsEqualsTheEngine)
{
    for (const Drawings& drawings : {generatedSheets(), fixtureDrawings()}) {
        const DrawingCopies copies("wires-" + drawings.front().first, drawings);
        const Outcome engine = runCli(L"wires --yes --format csv" + copies.arguments("engine"));
        ASSERT_EQ(engine.exitCode, 0u) << engine.err;
        auto server = startServer(copies.arguments("server"));
        const Outcome automation = runCli(L"wires --bricscad --yes --format csv");
        EXPECT_EQ(automation.exitCode, 0u) << automation.err;
        EXPECT_EQ(automation.out, engine.out) << drawings.front().first;
    }
}

// The tally's list, and the coil attributes it writes back: through the automation interface
// into the server's drawings, which the mock then saves, against the drawings the command saves
// itself.
TEST(ComServerProcess, RelayTallyAndItsWriteBackEqualTheEngine)
{
    int changed = 0;
    for (const Drawings& drawings : {sampleDrawings(), generatedSheets(), fixtureDrawings()}) {
        SCOPED_TRACE(drawings.front().first);
        const DrawingCopies copies("relays-" + drawings.front().first, drawings);
        const Outcome engine = runCli(L"relays --yes --write --format csv" + copies.arguments("engine"));
        ASSERT_EQ(engine.exitCode, 0u) << engine.err;
        auto server = startServer(L"--save" + copies.arguments("server"));
        const Outcome automation = runCli(L"relays --bricscad --yes --write --format csv");
        EXPECT_EQ(automation.exitCode, 0u) << automation.err;
        EXPECT_EQ(automation.out, engine.out);
        stopServer(server);
        changed += copies.expectSameDrawings();
    }
    EXPECT_GE(changed, 2) << "the generated sheets' coils R1 and R3 get new breakdowns";
}

// The first line of the output that starts with prefix, or empty.
std::string lineStarting(const std::string& text, const std::string& prefix)
{
    const std::size_t at = text.find(prefix);
    return at == std::string::npos ? std::string() : text.substr(at, text.find('\n', at) - at);
}

// The terminals picked in a window, listed and drawn as the arrangement diagram: the mock's user
// picks the same window and point in the active drawing.
TEST(ComServerProcess, TerminalPickAndDiagramEqualTheEngine)
{
    struct Case {
        Drawings drawing;
        std::wstring window;
        std::wstring point;
    };
    const Case cases[] = {
        {sourceFiles({"samples/sheet3.dxf"}), L"60,90,130,265", L"300,40"},
        {Drawings{generatedSheets().front()}, L"5,240,75,256", L"100,50"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.drawing.front().first);
        const DrawingCopies copies("terminals-" + c.drawing.front().first, c.drawing);
        const Outcome engine = runCli(L"terminals --yes --format csv --window " + c.window + L" --diagram " + c.point +
                                      L" --write" + copies.arguments("engine"));
        ASSERT_EQ(engine.exitCode, 0u) << engine.err;
        auto server =
            startServer(L"--save --pick-window " + c.window + L" --pick-point " + c.point + copies.arguments("server"));
        const Outcome automation = runCli(L"terminals --bricscad --yes --format csv --diagram pick");
        EXPECT_EQ(automation.exitCode, 0u) << automation.err;
        EXPECT_EQ(automation.out, engine.out);
        EXPECT_NE(automation.out.find('\n'), automation.out.rfind('\n')) << "terminals listed";
        EXPECT_EQ(lineStarting(automation.err, "diagram:"), lineStarting(engine.err, "diagram:"));
        EXPECT_NE(lineStarting(engine.err, "diagram:"), "");
        stopServer(server);
        EXPECT_EQ(copies.expectSameDrawings(), 1) << "the diagram is in the drawing";
    }
}

// The findings of a check, each row without what names a drawing or an entity differently on
// the two sides: the drawing's folder (BricsCAD names documents, not paths) and the entities
// (handles in a file, object ids in BricsCAD).
std::vector<std::string> comparableFindings(const std::string& csv)
{
    std::vector<std::string> rows;
    std::size_t start = 0;
    while (start < csv.size()) {
        const std::size_t end = std::min(csv.find('\n', start), csv.size());
        std::vector<std::string> fields(1);
        bool quoted = false;
        for (std::size_t i = start; i < end; ++i) {
            const char c = csv[i];
            if (c == '"')
                quoted = !quoted;
            if (c == ',' && !quoted)
                fields.emplace_back();
            else if (c != '\r')
                fields.back() += c;
        }
        if (fields.size() == 7) {
            fields[2] = std::filesystem::path(fields[2]).filename().string();
            fields.erase(fields.begin() + 5);
        }
        std::string row;
        for (const std::string& f : fields)
            row += f + '|';
        rows.push_back(row);
        start = end + 1;
    }
    return rows;
}

// The clean samples give no finding over automation either; the generated sheets, with the wire
// numbers the generator puts on two nets, give the same findings both ways.
TEST(ComServerProcess, DrawingCheckEqualsTheEngine)
{
    const struct {
        Drawings drawings;
        bool faulty;
    } sets[] = {{sampleDrawings(), false}, {generatedSheets(), true}};
    for (const auto& [drawings, faulty] : sets) {
        SCOPED_TRACE(drawings.front().first);
        const DrawingCopies copies("check-" + drawings.front().first, drawings);
        const Outcome engine = runCli(L"check --format csv" + copies.arguments("engine"));
        if (faulty) {
            ASSERT_TRUE(engine.exitCode == 3u || engine.exitCode == 4u) << engine.exitCode << engine.err;
        } else {
            ASSERT_EQ(engine.exitCode, 0u) << engine.err;
        }
        auto server = startServer(copies.arguments("server"));
        const Outcome automation = runCli(L"check --bricscad --format csv");
        EXPECT_EQ(automation.exitCode, engine.exitCode) << automation.err;
        EXPECT_EQ(comparableFindings(automation.out), comparableFindings(engine.out));
        if (faulty) {
            EXPECT_GT(comparableFindings(engine.out).size(), 1u) << "findings listed";
        }
        EXPECT_EQ(automation.err, engine.err) << "the tally of errors and warnings";
    }
}

// On the Windows build --bricscad is at hand; what it excludes is still a usage error.
TEST(ComServerProcess, BricscadOptionMisuse)
{
    const struct {
        const wchar_t* arguments;
        const char* message;
    } cases[] = {
        {L"terminals --bricscad --diagram 1,2", "with --bricscad the diagram's point is picked in BricsCAD"},
        {L"relays --yes", "relays: give the drawings (DXF files) or --bricscad"},
        {L"wires --bricscad --yes x.dxf", "excludes"},
    };
    for (const auto& c : cases) {
        const Outcome r = runCli(c.arguments);
        EXPECT_EQ(r.exitCode, 2u) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

TEST(ComServerProcess, PreludeMessages)
{
    const Outcome none = runCli(L"wires --bricscad --yes");
    EXPECT_EQ(none.exitCode, 1u);
    EXPECT_NE(none.err.find(NoCadMessage), std::string::npos) << none.err;

    auto server = startServer(L"--no-interface " + sampleSheets());
    const Outcome unsupported = runCli(L"relays --bricscad --yes");
    EXPECT_EQ(unsupported.exitCode, 1u);
    EXPECT_NE(unsupported.err.find(UnsupportedCadMessage), std::string::npos) << unsupported.err;
}

} // namespace
} // namespace torvane
