// The one place where the desktop program calls the commands of the core: every button and menu
// item of the window that does work goes through here, so the window holds no command logic and
// a change in a command's entry point is met in command_runner.cpp alone.
#pragma once

#include <QCoreApplication>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cad/cad.h"
#include "cad/connection.h"
#include "check/drawing_check.h"
#include "commands/csv_export.h"
#include "commands/list_documents.h"
#include "settings/settings.h"
#include "shell/host.h"
#include "shell/text_grid.h"

namespace torvane::app {

class CommandRunner {
    Q_DECLARE_TR_FUNCTIONS(CommandRunner)

public:
    CommandRunner(cad::Application& app, const Settings& settings, Host& host);

    // Headers, widths and the first empty row of the three lists.
    static void layOutLists(TextGrid& wireList, TextGrid& terminalList, TextGrid& relayList);

    // "線番取得": the wire-number scan over every open drawing.
    void scanWireNumbers(TextGrid& wireList);
    // "集計": the relay contact tally; writes the coil attributes into the drawings.
    void tallyRelayContacts(TextGrid& relayList);
    // "追加選択": terminals picked in the drawing view, appended to the list. Each row written
    // keeps its terminal (document and object id) in an object slot, which moves with the row.
    void pickTerminals(TextGrid& terminalList);
    // "配列図作成": the arrangement diagram at a point picked in the drawing view.
    void drawTerminalDiagram(const TextGrid& terminalList);
    // "Mk2500PC用CSV保存" and "CSV作成": the file written, if any, and the warnings to show.
    CsvExportResult saveTubeMarkerCsv(const TextGrid& wireList);
    CsvExportResult saveTerminalCsv(const TextGrid& terminalList);

    // The terminal list edits.
    static bool terminalRowMarked(const TextGrid& terminalList, int row);
    static bool toggleTerminalMark(TextGrid& terminalList, int row, int column, bool leftButton);
    static void moveTerminalRowsUp(TextGrid& terminalList);
    static void moveTerminalRowsDown(TextGrid& terminalList);
    static void clearTerminalMarks(TextGrid& terminalList);
    static void moveInscriptionSplitLeft(TextGrid& terminalList, int firstRow, int lastRow);
    static void moveInscriptionSplitRight(TextGrid& terminalList, int firstRow, int lastRow);
    void insertBlankTerminalRow(TextGrid& terminalList);
    void deleteTerminalRow(TextGrid& terminalList);
    void clearTerminalList(TextGrid& terminalList);
    void showCurrentTerminalNumber(const TextGrid& terminalList);

    // The drawing check over every open drawing; a stop request ends it with the findings so far.
    DrawingCheckResult checkDrawings(const CheckSettings& checkSettings);
    // Shows a finding in the drawing view as the wire-list navigation shows an entry: its
    // drawing becomes the active one and the view zooms onto its point, with the marker.
    void showFinding(const Finding& finding);

    // Wire list navigation: how many nets (wireNumbers false) or wire-number blocks (true) the
    // current row covers.
    static int wireListEntryCount(const TextGrid& wireList, bool wireNumbers);
    // Shows entry position - 1 of the current row in the drawing view: its drawing becomes the
    // active one and the view zooms onto the entity, where the marker is drawn. showWire false
    // shows the wire-number block (the wire when the row has none).
    void showWireListEntry(const TextGrid& wireList, bool showWire, int wirePosition, int wireNumberPosition);

    // Object ids by document index. The net of the current wire-list row: the lines and
    // junction marks of each of its nets, traced anew by the net walk, and its wire-number blocks.
    // Nothing for a row without nets.
    using ObjectsByDocument = torvane::ObjectsByDocument;
    ObjectsByDocument currentWireListNet(const TextGrid& wireList);
    // The terminal blocks the rows of the terminal list came from (blank rows have none).
    static ObjectsByDocument listedTerminals(const TextGrid& terminalList);
    // After a document was closed: the lists' references to it are dropped (their entries read
    // as no document, so navigation shows nothing for them) and those to the documents after it
    // move up by one, as the documents do.
    static void forgetDocument(TextGrid& wireList, TextGrid& terminalList, TextGrid& relayList, int closedIndex);

    // Whether the commands work on the embedded drawings (and not on a running CAD program).
    bool usesEmbeddedDrawings();

private:
    // Makes the document the active one and zooms its view onto the point, where the marker is
    // drawn.
    void zoomOnto(cad::Application& app, cad::Document& document, const cad::Point& at);

    cad::Application& app_;
    const Settings& settings_;
    Host& host_;
    std::unique_ptr<CadConnector> connector_;
};

} // namespace torvane::app
