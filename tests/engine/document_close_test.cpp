// Closing a document: the others keep answering as before (their indexes, grids and kept answers
// are theirs), and every handle of the closed one throws CadError instead of reaching freed
// memory (the asan preset runs this test too).
#include <gtest/gtest.h>

#include "cad/drawing_queries.h"
#include "engine/engine.h"
#include "support/test_drawing.h"

using namespace torvane;
using torvane::testing::TestDrawing;

namespace {

using Ids = std::vector<cad::ObjectId>;

cad::PointList square(double x, double y, double h)
{
    return {{x - h, y + h, 0}, {x + h, y + h, 0}, {x + h, y - h, 0}, {x - h, y - h, 0}};
}

Ids probe(cad::Document& doc, cad::PreparedQuery& query, double x, double y)
{
    auto set = emptySelectionSet(doc, "SSCLOSE");
    query.run(*set, square(x, y, 0.1));
    Ids ids;
    for (int i = 0; i < set->count(); ++i)
        ids.push_back(set->item(i)->objectId());
    return ids;
}

// Document i: lines along y = 10 * (i + 1), one per unit of x, so that each answers the same
// probe differently.
void openThree(engine::EmbeddedApplication& app)
{
    for (int i = 0; i < 3; ++i) {
        TestDrawing d;
        for (int x = 0; x < 50; ++x)
            d.line(x, 10.0 * (i + 1), x + 1, 10.0 * (i + 1));
        d.openIn(app, "sheet" + std::to_string(i) + ".dxf");
    }
}

TEST(DocumentClose, TheOthersAnswerAndTheClosedOnesHandlesThrow)
{
    engine::EmbeddedApplication app;
    openThree(app);
    const cad::Filter lines = cad::Filter{}.add(0, "LINE");
    std::vector<std::unique_ptr<cad::Document>> docs;
    std::vector<std::unique_ptr<cad::PreparedQuery>> queries;
    for (int i = 0; i < 3; ++i) {
        docs.push_back(app.documents()->item(i));
        queries.push_back(docs.back()->prepareQuery(cad::SelectMode::CrossingPolygon, lines));
        // Enough probes for grids, kept answers and shapes; plain selections as well.
        for (int x = 0; x < 50; ++x) {
            ASSERT_EQ(probe(*docs[i], *queries[i], x + 0.5, 10.0 * (i + 1)), Ids{x + 1});
            auto set = emptySelectionSet(*docs[i], "SSPLAIN");
            set->selectByPolygon(cad::SelectMode::CrossingPolygon, square(x + 0.5, 10.0 * (i + 1), 0.1), lines);
            ASSERT_EQ(set->count(), 1);
        }
    }
    auto closedSet = emptySelectionSet(*docs[1], "SSKEPT");
    closedSet->select(cad::SelectMode::All, std::nullopt, std::nullopt, lines);
    auto closedEntity = docs[1]->objectById(3);
    auto closedLayers = docs[1]->layers();
    auto closedLayer = closedLayers->item(0);
    auto closedSpace = docs[1]->modelSpace();
    auto collection = app.documents();

    app.close(1);
    ASSERT_EQ(app.documentCount(), 2);
    EXPECT_EQ(app.activeDocument()->name(), "sheet2.dxf");
    EXPECT_EQ(app.documents()->item(1)->name(), "sheet2.dxf");
    for (int x = 0; x < 50; x += 7) {
        EXPECT_EQ(probe(*docs[0], *queries[0], x + 0.5, 10.0), Ids{x + 1});
        EXPECT_EQ(probe(*docs[2], *queries[2], x + 0.5, 30.0), Ids{x + 1});
        EXPECT_EQ(probe(*docs[2], *queries[2], x + 0.5, 20.0), Ids{});
    }

    EXPECT_THROW(probe(*docs[2], *queries[1], 0.5, 20.0), CadError);
    EXPECT_THROW(docs[1]->name(), CadError);
    EXPECT_THROW(docs[1]->objectById(1), CadError);
    EXPECT_THROW(docs[1]->prepareQuery(cad::SelectMode::Fence, lines), CadError);
    EXPECT_THROW(docs[1]->selectionSets(), CadError);
    EXPECT_THROW(closedSet->count(), CadError);
    EXPECT_THROW(closedSet->item(0), CadError);
    EXPECT_THROW(closedEntity->objectId(), CadError);
    EXPECT_THROW(closedEntity->layer(), CadError);
    EXPECT_THROW(cad::requireLine(*closedEntity).startPoint(), CadError);
    EXPECT_THROW(closedLayers->count(), CadError);
    EXPECT_THROW(closedLayer->setLocked(true), CadError);
    EXPECT_THROW(closedSpace->addText("T", {0, 0, 0}, 2.5), CadError);
    EXPECT_EQ(collection->count(), 2); // the collection follows the application
    EXPECT_EQ(collection->item(1)->name(), "sheet2.dxf");
    EXPECT_FALSE(docs[1]->sameDocument(*docs[1]));
    EXPECT_THROW(app.close(2), CadError);
}

TEST(DocumentClose, TheActiveDocumentStaysSensible)
{
    // Closing before the active one keeps it active; closing the active one activates the one
    // before it (or the new first); closing the last leaves none.
    engine::EmbeddedApplication app;
    openThree(app);
    app.documents()->item(1)->activate();
    app.close(0);
    EXPECT_EQ(app.activeDocument()->name(), "sheet1.dxf");
    app.close(0);
    EXPECT_EQ(app.activeDocument()->name(), "sheet2.dxf");
    app.close(0);
    EXPECT_EQ(app.documentCount(), 0);
    EXPECT_THROW(app.activeDocument(), CadError);
}

TEST(DocumentClose, HandlesOutliveTheirApplication)
{
    std::unique_ptr<cad::Document> doc;
    std::unique_ptr<cad::Entity> entity;
    {
        engine::EmbeddedApplication app;
        TestDrawing().line(0, 0, 1, 0).openIn(app);
        doc = app.activeDocument();
        entity = doc->objectById(1);
    }
    EXPECT_THROW(doc->name(), CadError);
    EXPECT_THROW(entity->layer(), CadError);
}

} // namespace
