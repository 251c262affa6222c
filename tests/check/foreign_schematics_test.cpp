// The check on schematics another program wrote (ezdxf, through
// tests/fixtures/foreign/write_schematics.py) in the styles designers draw on purpose: exactly the
// faults planted in them are found, each once, at its place.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "cad/connection.h"
#include "check/check_fixture.h"
#include "engine/engine.h"
#include "scripted/scripted_host.h"

using namespace torvane;
using namespace torvane::check_testing;
namespace fs = std::filesystem;

namespace {

// A fixed interpreter path; the test is skipped when that interpreter cannot import ezdxf.
constexpr const char* kPython = "/usr/bin/python3";

TEST(ForeignSchematics, GiveExactlyThePlantedFaults)
{
    if (std::system((std::string(kPython) + " -c 'import ezdxf' >/dev/null 2>&1").c_str()) != 0)
        GTEST_SKIP() << kPython << " has no ezdxf";
    // The random seed of the run goes into the directory name.
    const fs::path dir = fs::temp_directory_path() /
                         ("torvane-foreign-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    fs::create_directories(dir);
    const fs::path script = fs::path(TORVANE_SOURCE_DIR) / "tests/fixtures/foreign/write_schematics.py";
    // The script writes ladder.dxf and continued.dxf into the directory; a nonzero exit ends the
    // test.
    ASSERT_EQ(std::system((std::string(kPython) + " " + script.string() + " " + dir.string()).c_str()), 0);

    engine::EmbeddedApplication app;
    app.open((dir / "ladder.dxf").string());
    app.open((dir / "continued.dxf").string());
    ScriptedHost host;
    FixedConnector connector(app);
    // Checks both drawings with default settings, so the default NEARDIST and severities apply.
    const DrawingCheckResult result = checkDrawings(connector, Settings{}, CheckSettings{}, host);
    // The files are no longer needed once checked, so the directory is removed before any
    // expectation can fail.
    fs::remove_all(dir);

    // Entities by their place in each drawing as ezdxf writes them.
    std::vector<Expected> ladder = {
        {K::NearMiss, Warn, 80, 150, {}, "0.13 from the end of another"},
        {K::JunctionWithoutMark, Err, 80, 120, {}, "its junction mark is drawn 0.50 away"},
        {K::DanglingEnd, Warn, 180, 70, {}, "reaches no other"},
        {K::NetWithoutNumber, Warn, 140, 50, {}, "has no wire number"},
        {K::LooksLikeWiring, Err, 70, 170, {}, "\"130\" is not read: its layer \"0\""},
    };
    std::vector<Expected> continued = {
        {K::ContactNotTallied, Err, 140, 115, {}, "relay \"R1\" is not counted by the relay tally: its layer \"0\""},
    };
    std::ostringstream got;
    // All findings go into one string so every failure message shows the full list.
    for (const Finding& f : result.findings)
        got << "\n  " << f;
    ASSERT_EQ(result.findings.size(), ladder.size() + continued.size()) << got.str();
    for (std::size_t k = 0; k < result.findings.size(); ++k) {
        const Finding& f = result.findings[k];
        // Findings of the first drawing are matched by their place in the list; those of the
        // second are offset by the first list's length.
        Expected e = f.document == 0 ? ladder.at(k) : continued.at(k - ladder.size());
        e.entities = f.entities; // the handles are ezdxf's to choose
        EXPECT_TRUE(matches(f, e)) << "finding " << k << ": expected " << e << got.str();
    }
}

} // namespace
