/*
 * Turns the terminal list into a strip of boxes drawn in the active drawing. diagramSizes scales
 * the settings' box and text sizes by DIMSCALE. planArrangementDiagram then works out the first
 * box's corners, the box count and where each terminal number goes, without touching the CAD.
 * drawPlan turns that plan into one closed polyline arrayed along X, plus one text per number.
 * drawTerminalDiagram runs these in that order after the size check and the connection prelude,
 * and returns the plan with the outcome.
 */
#include "terminals/arrangement_diagram.h"

#include "commands/connection_prelude.h"
#include "commands/list_layouts.h"

namespace torvane {

DiagramSizes diagramSizes(const Settings& settings, double dimScale)
{
    // A DIMSCALE of 0 counts as 1, so the settings' sizes are used as they are; the width factor
    // is passed through unscaled in any case.
    const double scale = dimScale == 0.0 ? 1.0 : dimScale;
    return {settings.diagramBoxHeight * scale, settings.diagramBoxWidth * scale, settings.diagramTextHeight * scale,
            settings.diagramTextWidth};
}

DiagramPlan planArrangementDiagram(const DiagramSizes& sizes, const cad::Point& p, const TextGrid& grid)
{
    DiagramPlan plan;
    plan.sizes = sizes;
    // The corners lie half a step and half a height from p, so p is the centre of the first box;
    // for example step 10 and height 6 at (0,0) give x from -5 to 5 and y from -3 to 3.
    const double halfX = sizes.boxStep / 2;
    const double halfY = sizes.boxHeight / 2;
    plan.corners = {{p.x - halfX, p.y + halfY, 0.0},
                    {p.x + halfX, p.y + halfY, 0.0},
                    {p.x + halfX, p.y - halfY, 0.0},
                    {p.x - halfX, p.y - halfY, 0.0}};
    const int rows = grid.rowCount();
    // Row 0 is the header, so two rows mean a single data row: the plan keeps its corners but
    // boxes stays 0, and the caller draws nothing.
    if (rows <= 2)
        return plan;

    plan.boxes = rows - 1;
    cad::Point q = p;
    for (int r = 1; r < rows; ++r) {
        const std::string& number = grid.cell(r, TerminalNumber);
        if (!number.empty())
            plan.texts.push_back({number, q});
        q.x += sizes.boxStep; // a blank row keeps its box
    }
    return plan;
}

namespace {

void drawPlan(cad::Document& document, const DiagramPlan& plan)
{
    std::unique_ptr<cad::ModelSpace> modelSpace = document.modelSpace();
    std::unique_ptr<cad::Polyline> box = modelSpace->addPolyline(plan.corners);
    box->setClosed(true);
    // One row of plan.boxes columns spaced boxStep along X; the polyline just added counts as the
    // first of them.
    box->arrayRectangular(1, plan.boxes, 1, 0.0, plan.sizes.boxStep, 0.0);

    for (const DiagramText& t : plan.texts) {
        std::unique_ptr<cad::Text> text = modelSpace->addText(t.text, t.at, plan.sizes.textHeight);
        text->setHorizontalAlignment(cad::HorizontalAlignment::Center);
        text->setAlignmentPoint(t.at);
        text->setJustification(cad::TextJustification::MiddleCenter);
        text->setRotation(DiagramTextRotation);
        text->setWidthFactor(plan.sizes.widthFactor);
    }
}

} // namespace

DiagramResult drawTerminalDiagram(CadConnector& connector, const Settings& settings, Host& host, const TextGrid& grid,
                                  const std::filesystem::path& settingsFile)
{
    DiagramResult result;
    // Sizes of 0, below 0 or absurdly large would stack the boxes on one point or draw a strip
    // kilometres long: refused before anything is picked or drawn.
    checkDiagramSizes(settings, settingsFile);
    CommandEnd end = CommandEnd::Done;
    cad::Application* app = runConnectionPrelude(connector, host, std::nullopt, end);
    if (!app)
        return result;

    std::unique_ptr<cad::Document> document = app->activeDocument();
    const DiagramSizes sizes =
        diagramSizes(settings, cad::variableAsDouble(document->getVariable("DIMSCALE"), "DIMSCALE"));

    // Set before the try so that any CadError from here on ends as Failed; a throw from the size
    // check or from reading DIMSCALE leaves the function instead.
    result.outcome = DiagramOutcome::Failed;
    try {
        host.bringCadToFront(app->mainWindowHandle());
        result.point = document->utility()->getPoint(DiagramPointPrompt);
        result.plan = planArrangementDiagram(sizes, result.point, grid);
        if (result.plan.boxes == 0) {
            result.outcome = DiagramOutcome::NothingToDraw;
        } else {
            drawPlan(*document, result.plan);
            result.outcome = DiagramOutcome::Drawn;
        }
    } catch (const CadError&) {
        host.showText(UserText::marked(DiagramErrorMessage));
        result.outcome = DiagramOutcome::Failed;
    }
    host.bringToFront();
    return result;
}

} // namespace torvane
