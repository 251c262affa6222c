// What the engine keeps from one query for the next (compiled filters, a filter's bucket grid,
// the answers of repeated queries, the drawn shapes of inserts) must never change an answer:
// every selection equals the one made by testing every entity, also after the drawing changed.
#include <gtest/gtest.h>

#include <random>

#include "cad/drawing_queries.h"
#include "engine/engine.h"
#include "engine/query_cache.h"
#include "support/test_drawing.h"

using namespace torvane;
using torvane::testing::TestDrawing;

namespace {

using Ids = std::vector<cad::ObjectId>;

// The members of a set, which is then deleted.
Ids takeMembers(cad::SelectionSet& set)
{
    Ids ids;
    for (int i = 0; i < set.count(); ++i)
        ids.push_back(set.item(i)->objectId());
    set.erase();
    return ids;
}

Ids select(cad::Document& doc, cad::SelectMode mode, const cad::PointList& points, const cad::Filter& filter)
{
    auto set = emptySelectionSet(doc, "SSREUSE");
    set->selectByPolygon(mode, points, filter);
    return takeMembers(*set);
}

Ids run(cad::PreparedQuery& query, cad::Document& doc, const cad::PointList& points)
{
    auto set = emptySelectionSet(doc, "SSREUSE");
    query.run(*set, points);
    return takeMembers(*set);
}

cad::PointList square(double x, double y, double h)
{
    return {{x - h, y + h, 0}, {x + h, y + h, 0}, {x + h, y - h, 0}, {x - h, y - h, 0}};
}

// Rungs of wiring lines joined end to end, with junction marks, wire numbers (some rotated and
// scaled), terminals and a few lines on other layers, so that every filter meets entities it
// takes and entities it does not.
TestDrawing schematic()
{
    TestDrawing d;
    for (int rung = 0; rung < 12; ++rung) {
        const double y = 10.0 + rung * 8.0;
        for (int part = 0; part < 6; ++part) {
            const double x = 10.0 + part * 10.0;
            d.line(x, y, x + 10.0, y);
            if (part % 2 == 0)
                d.wireNumberBlock(x + 5.0, y, std::to_string(rung * 10 + part), rung % 3 == 0 ? 180.0 : 0.0);
        }
        d.mark(30.0, y).line(30.0, y, 30.0, y - 4.0).terminal(30.0, y - 4.0, "X1-", std::to_string(rung));
        d.line(45.0, y + 3.0, 45.0, y - 3.0).line(12.0, y + 1.0, 18.0, y + 1.0, "0");
        d.insert("SENBAN", 65.0, y, {{"SENBAN", "S" + std::to_string(rung)}}, "SENBAN", 90.0, 1.5);
    }
    return d;
}

TEST(EngineReuse, RepeatedQueriesAnswerAsTestingEveryEntity)
{
    const TestDrawing drawing = schematic();
    engine::EmbeddedApplication indexed, linear;
    drawing.openIn(indexed);
    drawing.openIn(linear);
    linear.setUseSpatialIndex(false);
    auto a = indexed.activeDocument();
    auto b = linear.activeDocument();

    const std::vector<cad::Filter> filters = {
        cad::Filter{}.add(8, "WIRE").add(0, "LINE").add(62, "256"),
        cad::Filter{}.add(8, "WIRE").add(0, "INSERT").add(2, "CMARK"),
        cad::Filter{}.add(8, "*SENBAN*").add(0, "INSERT").add(2, "*SENBAN*"),
        cad::Filter{}.add(8, "*WIRE*").add(0, "INSERT").add(2, "INCIR*,OUTCIR*"),
        cad::Filter{},
    };
    // The same questions through prepared queries, which keep their own grids and answers.
    std::vector<std::unique_ptr<cad::PreparedQuery>> probes, fences;
    for (const cad::Filter& filter : filters) {
        probes.push_back(a->prepareQuery(cad::SelectMode::CrossingPolygon, filter));
        fences.push_back(a->prepareQuery(cad::SelectMode::Fence, filter));
    }
    std::mt19937 random(3);
    std::uniform_real_distribution<double> x(5.0, 80.0), y(0.0, 110.0);
    // Every question is asked three times, far beyond the point where the filters get their
    // own grids, and probes land on line ends and mark points as the tracing's do.
    for (int round = 0; round < 400; ++round) {
        const cad::Filter& filter = filters[static_cast<std::size_t>(round) % filters.size()];
        const double px = round % 4 == 0 ? 10.0 + 10.0 * (round / 4 % 7) : x(random);
        const double py = round % 4 == 0 ? 10.0 + 8.0 * (round / 28 % 12) : y(random);
        const cad::PointList probe = square(px, py, 0.1 + (round % 3) * 0.5);
        const cad::PointList fence = {{px, py, 0}, {px + 12.0, py + (round % 5 == 0 ? 0.0 : 2.0), 0}};
        const std::size_t f = static_cast<std::size_t>(round) % filters.size();
        for (int repeat = 0; repeat < 3; ++repeat) {
            const Ids crossing = select(*b, cad::SelectMode::CrossingPolygon, probe, filter);
            const Ids fenced = select(*b, cad::SelectMode::Fence, fence, filter);
            ASSERT_EQ(select(*a, cad::SelectMode::CrossingPolygon, probe, filter), crossing) << "round " << round;
            ASSERT_EQ(select(*a, cad::SelectMode::Fence, fence, filter), fenced) << "round " << round;
            ASSERT_EQ(run(*probes[f], *a, probe), crossing) << "round " << round;
            ASSERT_EQ(run(*fences[f], *a, fence), fenced) << "round " << round;
        }
    }
}

TEST(EngineReuse, AnswersFollowTheDrawingWhenItChanges)
{
    engine::EmbeddedApplication app;
    TestDrawing().line(0, 0, 10, 0).openIn(app);
    auto doc = app.activeDocument();
    const cad::PointList probe = square(50, 50, 0.1);
    for (int i = 0; i < 40; ++i)
        ASSERT_EQ(select(*doc, cad::SelectMode::CrossingPolygon, probe, {}), Ids{});

    // A polyline added through the probe is found by the same question asked again.
    auto polyline = doc->modelSpace()->addPolyline({{49, 49, 0}, {51, 51, 0}});
    EXPECT_EQ(select(*doc, cad::SelectMode::CrossingPolygon, probe, {}), Ids{polyline->objectId()});
    // And so are its copies.
    polyline->arrayRectangular(1, 2, 1, 0, 100, 0);
    const cad::PointList copy = square(150, 50, 0.1);
    for (int i = 0; i < 40; ++i)
        ASSERT_EQ(select(*doc, cad::SelectMode::CrossingPolygon, copy, {}).size(), 1U);
}

TEST(EngineReuse, AnswersFollowAnEditedEntitysBounds)
{
    // A wire number whose value grows reaches a probe beyond its old text, and no longer does
    // when it shrinks again; asked often enough each time for the filters' grids to be made.
    engine::EmbeddedApplication app;
    TestDrawing().line(0, 0, 10, 0).wireNumberBlock(20, 20, "1").openIn(app);
    auto doc = app.activeDocument();
    const cad::PointList beyond = square(25, 20.5, 0.1);
    const std::vector<cad::Filter> filters = {cad::Filter{}, cad::Filter{}.add(0, "INSERT")};
    auto block = doc->objectById(2);
    auto attributes = cad::requireBlockRef(*block).attributes();
    for (const char* value : {"1", "1234567890", "1"}) {
        attributes.at(0)->setText(value);
        const Ids expected = std::string(value) == "1" ? Ids{} : Ids{2};
        for (int i = 0; i < 40; ++i)
            for (const cad::Filter& filter : filters)
                ASSERT_EQ(select(*doc, cad::SelectMode::CrossingPolygon, beyond, filter), expected)
                    << value << ", query " << i;
    }
}

TEST(EngineReuse, AFilterChangedInPlaceIsCompiledAgain)
{
    // Filters are values: the engine knows one by its codes and values, so a filter object
    // changed in place or moved from asks anew, and an equal filter made afresh is the same.
    cad::Filter lines = cad::Filter{}.add(0, "LINE");
    const cad::Filter copy = lines;
    EXPECT_EQ(copy, lines);
    EXPECT_EQ(cad::Filter{}.add(0, "LINE"), lines);
    EXPECT_NE(cad::Filter{}.add(0, "INSERT"), lines);

    engine::EmbeddedApplication app;
    TestDrawing().line(0, 0, 10, 0).wireNumberBlock(5, 0, "7").openIn(app);
    auto doc = app.activeDocument();
    const cad::PointList probe = square(5, 0, 0.1);
    for (int round = 0; round < 3; ++round) {
        cad::Filter filter = cad::Filter{}.add(0, "LINE");
        EXPECT_EQ(select(*doc, cad::SelectMode::CrossingPolygon, probe, filter), Ids{1});
        EXPECT_EQ(select(*doc, cad::SelectMode::CrossingPolygon, probe, copy), Ids{1});
        filter = cad::Filter{}.add(0, "INSERT"); // the same object, now another filter
        EXPECT_EQ(select(*doc, cad::SelectMode::CrossingPolygon, probe, filter), Ids{2});
        filter.add(8, "NOWHERE");
        EXPECT_EQ(select(*doc, cad::SelectMode::CrossingPolygon, probe, filter), Ids{});
        cad::Filter taken = std::move(filter);
        filter = cad::Filter{};
        EXPECT_EQ(select(*doc, cad::SelectMode::CrossingPolygon, probe, filter), (Ids{1, 2}));
        EXPECT_EQ(select(*doc, cad::SelectMode::CrossingPolygon, probe, taken), Ids{});
    }
    // Four filters of distinct content were compiled, however often each was made again.
    EXPECT_EQ(app.statistics().filtersCompiled, 4u);
}

TEST(EngineReuse, AnswersBelongToTheirDocument)
{
    // Drawings of the same size with a line through the probe or beside it, so the same
    // question has one answer in one and another in the next. Asked in turns, long enough for
    // every document to get grids of its own and for the engine to drop those of documents
    // left behind and make them again.
    engine::EmbeddedApplication app;
    for (int i = 0; i < 4; ++i) {
        const double x = i % 2 == 0 ? 50 : 60;
        TestDrawing().line(0, 0, 10, 0).line(x, 49, x, 51).openIn(app, std::to_string(i) + ".dxf");
    }
    auto documents = app.documents();
    const cad::PointList probe = square(50, 50, 0.1);
    const cad::Filter lines = cad::Filter{}.add(0, "LINE");
    for (int round = 0; round < 3; ++round)
        for (int i = 0; i < 4; ++i) {
            auto doc = documents->item(i);
            const Ids expected = i % 2 == 0 ? Ids{2} : Ids{};
            for (int q = 0; q < 40; ++q)
                ASSERT_EQ(select(*doc, cad::SelectMode::CrossingPolygon, probe, q % 2 ? lines : cad::Filter{}),
                          expected)
                    << "document " << i << ", round " << round;
        }
}

} // namespace

namespace {

TEST(EngineReuse, APreparedQueryKeepsItsGridAndAnswers)
{
    // A trace's probes: many small squares at line ends, each asked again shortly after. The
    // prepared query compiles its filter once, makes its bucket grid once, and answers a
    // question asked before from what it kept, until the drawing changes.
    engine::EmbeddedApplication app;
    schematic().openIn(app);
    auto doc = app.activeDocument();
    const engine::QueryStatistics before = app.statistics();
    auto probe = doc->prepareQuery(cad::SelectMode::CrossingPolygon, cad::Filter{}.add(8, "WIRE").add(0, "LINE"));
    for (int round = 0; round < 2; ++round)
        for (int rung = 0; rung < 12; ++rung)
            for (int part = 0; part < 6; ++part)
                ASSERT_EQ(run(*probe, *doc, square(12.0 + part * 10.0, 10.0 + rung * 8.0, 0.1)).size(), 1U);
    const engine::QueryStatistics& after = app.statistics();
    EXPECT_EQ(after.filtersCompiled, before.filtersCompiled + 1);
    EXPECT_EQ(after.spatialQueries - before.spatialQueries, 144U);
    EXPECT_EQ(after.gridsMade - before.gridsMade, 1U);
    // The repeats are answered as before (a few may have lost their slot to another question);
    // from the grid's making on, every other question took its candidates from the grid.
    const std::uint64_t kept = after.keptAnswers - before.keptAnswers;
    EXPECT_GE(kept, 64U);
    EXPECT_EQ(kept + after.gridCandidates - before.gridCandidates, 144U - engine::QueryCache::queriesBeforeOwnGrid + 1);

    // An edit drops what was kept: the same question is asked of the drawing again and finds
    // the polyline added through the probe.
    auto polyline = doc->modelSpace()->addPolyline({{11.9, 9.0, 0}, {12.1, 11.0, 0}});
    const std::uint64_t keptBefore = app.statistics().keptAnswers;
    EXPECT_EQ(run(*probe, *doc, square(12.0, 10.0, 0.1)).size(), 1U);
    EXPECT_EQ(app.statistics().keptAnswers, keptBefore);
    auto everything = doc->prepareQuery(cad::SelectMode::CrossingPolygon, {});
    EXPECT_EQ(run(*everything, *doc, square(12.0, 10.0, 0.1)).back(), polyline->objectId());
}

TEST(EngineReuse, PreparedQueriesRefuseWhatTheyCannotRun)
{
    engine::EmbeddedApplication app;
    TestDrawing().line(0, 0, 10, 0).openIn(app, "a.dxf");
    TestDrawing().line(0, 0, 10, 0).openIn(app, "b.dxf");
    auto a = app.documents()->item(0);
    auto b = app.documents()->item(1);
    EXPECT_THROW(a->prepareQuery(cad::SelectMode::Fence, cad::Filter{}.add(10, "0")), CadError);
    EXPECT_THROW(a->prepareQuery(static_cast<cad::SelectMode>(3), {}), CadError);
    auto window = a->prepareQuery(cad::SelectMode::Window, {});
    auto fence = a->prepareQuery(cad::SelectMode::Fence, {});
    auto set = emptySelectionSet(*a, "SSREUSE");
    EXPECT_THROW(window->run(*set, {{0, 0, 0}}), CadError);
    EXPECT_THROW(fence->run(*set, {{0, 0, 0}}), CadError);
    auto other = emptySelectionSet(*b, "SSREUSE");
    EXPECT_THROW(fence->run(*other, {{5, -1, 0}, {5, 1, 0}}), CadError);
    window->run(*set, {{-1, -1, 0}, {11, 1, 0}});
    EXPECT_EQ(set->count(), 1);
    auto all = a->prepareQuery(cad::SelectMode::All, cad::Filter{}.add(0, "LINE"));
    all->run(*set, {});
    EXPECT_EQ(set->count(), 1);
}

} // namespace
