/*
 * Implements CommandRunner, the bridge from the window's buttons to the core's commands. Every
 * command goes through connector_, which chooses the CAD application to work on: the drawing
 * view's own, or on Windows a running CAD program while the view holds no drawing. Most methods
 * check the relevant filter settings and then forward to a core function with the connector,
 * settings, host and one list grid. The navigation methods turn a list entry or finding into a
 * document and a point and end in zoomOnto. app_, settings_ and host_ are references, so the
 * objects they name must outlive the runner.
 */
#include "app/command_runner.h"

#include <charconv>
#include <cstdint>
#include <string>
#include <vector>

#include "app/core_texts.h"
#include "commands/connection_prelude.h"
#include "commands/list_documents.h"
#include "commands/list_layouts.h"
#include "net/net_walk.h"
#include "relays/relay_tally.h"
#include "terminals/arrangement_diagram.h"
#include "terminals/terminal_acquisition.h"
#include "terminals/terminal_csv.h"
#include "terminals/terminal_editing.h"
#include "terminals/terminal_list.h"
#include "wires/tube_marker_csv.h"
#include "wires/wire_scan.h"
#include "wiring/drawing_items.h"

#ifdef _WIN32
#include "com/com_application.h"
#include "com/view_marker.h"
#endif

namespace torvane::app {
namespace {

#ifdef _WIN32
// On Windows the commands work on a running BricsCAD as long as no drawing is open in the
// program's own drawing view, and on the drawing view's documents once one is.
class DesktopConnector final : public CadConnector {
public:
    // The COM connector member is declared before choice_, so it is already constructed when
    // choice_ receives it; reordering the two members would hand choice_ an unconstructed object.
    explicit DesktopConnector(cad::Application& embedded) : choice_(embedded, bricscad_) {}
    cad::Application* connect(ConnectionFailure& failure) override { return choice_.connect(failure); }
    bool ownDrawings(const cad::Application& app) const override { return choice_.ownDrawings(app); }

private:
    com::ComConnector bricscad_;
    OwnDrawingsFirstConnector choice_;
};
#endif

// Off Windows there is no external CAD program, so the commands always work on the drawing view's
// application.
std::unique_ptr<CadConnector> desktopConnector(cad::Application& embedded)
{
#ifdef _WIN32
    return std::make_unique<DesktopConnector>(embedded);
#else
    return std::make_unique<OwnDrawingsConnector>(embedded);
#endif
}

// The magnification the view zooms to when it shows a wire-list entry.
constexpr double EntryZoomMagnification = 220.0;

// Activates only when there is no active document or it is a different one; the active document is
// left as it is.
void activate(cad::Application& app, cad::Document& document)
{
    const std::unique_ptr<cad::Document> active = app.activeDocument();
    if (!active || !active->sameDocument(document))
        document.activate();
}

} // namespace

CommandRunner::CommandRunner(cad::Application& app, const Settings& settings, Host& host)
    : app_(app), settings_(settings), host_(host), connector_(desktopConnector(app))
{
}

void CommandRunner::layOutLists(TextGrid& wireList, TextGrid& terminalList, TextGrid& relayList)
{
    layOutWireList(wireList);
    layOutTerminalList(terminalList);
    layOutRelayList(relayList);
}

void CommandRunner::scanWireNumbers(TextGrid& wireList)
{
    // The wire scan and the terminal pick use the wiring filter keys, while the relay tally and
    // the drawing check use the relay tally keys.
    checkFilterSettings(settings_, wiringFilterKeys);
    torvane::scanWireNumbers(*connector_, settings_, host_, wireList);
}

void CommandRunner::tallyRelayContacts(TextGrid& relayList)
{
    checkFilterSettings(settings_, relayTallyFilterKeys);
    const RelayTallyResult result = torvane::tallyRelayContacts(*connector_, settings_, host_, relayList);
    // No warnings means no message. Otherwise every warning is translated and added as its own
    // line under one heading, so the host shows a single message.
    if (result.warningTexts.empty())
        return;
    QString text = tr("集計に入らなかったリレーがあります．");
    for (const UserText& warning : result.warningTexts)
        text += QStringLiteral("\n") + tr("・%1").arg(shownText(warning));
    host_.showMessage(text.toStdString());
}

void CommandRunner::pickTerminals(TextGrid& terminalList)
{
    checkFilterSettings(settings_, wiringFilterKeys);
    // rowsWritten is an inclusive first-to-last row range; with a running CAD program each of
    // those rows gets its terminal slot set to empty.
    const bool embedded = usesEmbeddedDrawings();
    const TerminalPickResult result = torvane::pickTerminals(*connector_, settings_, host_, terminalList);
    // The drawing view highlights blocks of its own drawings only, not of a running CAD program.
    if (result.rowsWritten && !embedded)
        for (int row = result.rowsWritten->first; row <= result.rowsWritten->second; ++row)
            setListedTerminal(terminalList, row, {});
}

void CommandRunner::drawTerminalDiagram(const TextGrid& terminalList)
{
    torvane::drawTerminalDiagram(*connector_, settings_, host_, terminalList);
}

CsvExportResult CommandRunner::saveTubeMarkerCsv(const TextGrid& wireList)
{
    return torvane::exportTubeMarkerCsv(host_, wireList);
}

CsvExportResult CommandRunner::saveTerminalCsv(const TextGrid& terminalList)
{
    return torvane::exportTerminalCsv(host_, terminalList);
}

bool CommandRunner::terminalRowMarked(const TextGrid& terminalList, int row)
{
    // Rows below 1 or past the last row read as unmarked without the grid being asked.
    return row >= 1 && row < terminalList.rowCount() && isTerminalRowMarked(terminalList, row);
}

bool CommandRunner::toggleTerminalMark(TextGrid& terminalList, int row, int column, bool leftButton)
{
    return toggleTerminalMarkAt(terminalList, row, column, leftButton);
}

void CommandRunner::moveTerminalRowsUp(TextGrid& terminalList)
{
    torvane::moveTerminalRowsUp(terminalList);
}

void CommandRunner::moveTerminalRowsDown(TextGrid& terminalList)
{
    torvane::moveTerminalRowsDown(terminalList);
}

void CommandRunner::clearTerminalMarks(TextGrid& terminalList)
{
    torvane::clearTerminalMarks(terminalList);
}

void CommandRunner::moveInscriptionSplitLeft(TextGrid& terminalList, int firstRow, int lastRow)
{
    torvane::moveInscriptionSplitLeft(terminalList, firstRow, lastRow);
}

void CommandRunner::moveInscriptionSplitRight(TextGrid& terminalList, int firstRow, int lastRow)
{
    torvane::moveInscriptionSplitRight(terminalList, firstRow, lastRow);
}

void CommandRunner::insertBlankTerminalRow(TextGrid& terminalList)
{
    torvane::insertBlankTerminalRow(host_, terminalList);
}

void CommandRunner::deleteTerminalRow(TextGrid& terminalList)
{
    torvane::deleteTerminalRow(host_, terminalList);
}

void CommandRunner::clearTerminalList(TextGrid& terminalList)
{
    torvane::clearTerminalList(host_, terminalList);
}

void CommandRunner::showCurrentTerminalNumber(const TextGrid& terminalList)
{
    torvane::showCurrentTerminalNumber(host_, terminalList);
}

int CommandRunner::wireListEntryCount(const TextGrid& wireList, bool wireNumbers)
{
    // Counts the current row's number blocks when wireNumbers is true, else the start lines of its
    // nets.
    return static_cast<int>(wireListEntities(wireList, wireList.currentRow(),
                                             wireNumbers ? WireListPart::NumberBlocks : WireListPart::StartLines)
                                .size());
}

void CommandRunner::showWireListEntry(const TextGrid& wireList, bool showWire, int wirePosition, int wireNumberPosition)
{
    CommandEnd end = CommandEnd::Done;
    // A null application means no connection, and nothing is shown.
    cad::Application* app = runConnectionPrelude(*connector_, host_, std::nullopt, end);
    if (!app)
        return;
    const int row = wireList.currentRow();
    if (row < 1 || row >= wireList.rowCount())
        return;
    // A row with no wire-number document ids shows its wire even when the number block was asked
    // for.
    const bool wireMode = showWire || wireList.cell(row, WireNumberDocIds).empty();
    // Positions are 1-based, so wirePosition 2 picks entities[1]. A position of 0 wraps to the
    // largest size_t and fails the size test below, as any position past the end does.
    const std::size_t entry = static_cast<std::size_t>((wireMode ? wirePosition : wireNumberPosition) - 1);
    const std::vector<ListedEntity> entities =
        wireListEntities(wireList, row, wireMode ? WireListPart::StartLines : WireListPart::NumberBlocks);
    // An entry that is not named() has no object to show.
    if (entry >= entities.size() || !entities[entry].named())
        return;
    const int documentIndex = entities[entry].document;
    const cad::ObjectId id = entities[entry].id;

    const std::unique_ptr<cad::Document> document = app->documents()->item(documentIndex);
    cad::Point at;
    try {
        const std::unique_ptr<cad::Entity> entity = document->objectById(id);
        if (wireMode) {
            // The view centres on the line's midpoint: a line from (0,0) to (10,4) gives (5,2,0).
            const cad::Line& line = cad::requireLine(*entity);
            at = {(line.startPoint().x + line.endPoint().x) / 2, (line.startPoint().y + line.endPoint().y) / 2, 0.0};
        } else {
            // A wire-number block is shown at its insertion point.
            at = cad::requireBlockRef(*entity).insertionPoint();
        }
    } catch (const Error&) {
        // An id that names no entity, or one of another kind, shows nothing; its drawing still
        // becomes the active one.
        activate(*app, *document);
        return;
    }
    zoomOnto(*app, *document, at);
}

DrawingCheckResult CommandRunner::checkDrawings(const CheckSettings& checkSettings)
{
    checkFilterSettings(settings_, relayTallyFilterKeys);
    return torvane::checkDrawings(*connector_, settings_, checkSettings, host_);
}

void CommandRunner::showFinding(const Finding& finding)
{
    CommandEnd end = CommandEnd::Done;
    cad::Application* app = runConnectionPrelude(*connector_, host_, std::nullopt, end);
    if (!app)
        return;
    const std::unique_ptr<cad::Documents> documents = app->documents();
    // A finding of a drawing closed since the check shows nothing.
    if (finding.document < 0 || finding.document >= documents->count())
        return;
    const std::unique_ptr<cad::Document> document = documents->item(finding.document);
    zoomOnto(*app, *document, finding.point);
}

void CommandRunner::zoomOnto(cad::Application& app, cad::Document& document, const cad::Point& at)
{
    activate(app, document);
    // Every entry and finding is shown at the same fixed magnification.
    app.zoomCenter(at.x, at.y, EntryZoomMagnification);
#ifdef _WIN32
    // The drawing view draws the marker itself; BricsCAD's view gets it drawn over.
    if (&app != &app_) {
        // The x of SCREENSIZE gives the view's width to the marker drawing; when no view window is
        // found, the host shows NoViewWindowMessage instead.
        const double screenWidth = cad::variableAsPoint(document.getVariable("SCREENSIZE"), "SCREENSIZE").x;
        if (!com::drawViewMarker(app.mainWindowHandle(), screenWidth))
            host_.showMessage(com::NoViewWindowMessage);
    }
#endif
}

bool CommandRunner::usesEmbeddedDrawings()
{
#ifdef _WIN32
    // The embedded application takes over as soon as it has any open document; with none, the
    // commands go to the running CAD program.
    return app_.documents()->count() > 0;
#else
    return true;
#endif
}

CommandRunner::ObjectsByDocument CommandRunner::currentWireListNet(const TextGrid& wireList)
{
    // Tracing works on the embedded documents only, so with a running CAD program the net is
    // empty.
    if (!usesEmbeddedDrawings())
        return {};
    const std::unique_ptr<cad::Documents> documents = app_.documents();
    return traceWireListRow(*documents, settings_, wireList, wireList.currentRow());
}

CommandRunner::ObjectsByDocument CommandRunner::listedTerminals(const TextGrid& terminalList)
{
    return torvane::listedTerminals(terminalList);
}

void CommandRunner::forgetDocument(TextGrid& wireList, TextGrid& terminalList, TextGrid& relayList, int closedIndex)
{
    // Each list keeps its own document indices, so all three must drop and renumber them for the
    // same closed index.
    forgetDocumentInWireList(wireList, closedIndex);
    forgetDocumentInTerminalList(terminalList, closedIndex);
    forgetDocumentInRelayList(relayList, closedIndex);
}

} // namespace torvane::app
