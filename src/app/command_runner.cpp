#include "app/command_runner.h"

#include <charconv>
#include <cstdint>
#include <string>
#include <vector>

#include "commands/connection_prelude.h"
#include "relays/relay_tally.h"
#include "shell/comma_text.h"
#include "shell/grid_layouts.h"
#include "terminals/arrangement_diagram.h"
#include "terminals/terminal_acquisition.h"
#include "terminals/terminal_csv.h"
#include "terminals/terminal_editing.h"
#include "wires/tube_marker_csv.h"
#include "wires/wire_scan.h"

namespace torvane::app {
namespace {

// The magnification the view zooms to when it shows a wire-list entry.
constexpr double EntryZoomMagnification = 220.0;

// A decimal document index; -1 when the text is not one.
int readDocumentIndex(const std::string& text)
{
    int value = -1;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() ? value : -1;
}

// An object id as the wire list keeps it: up to 8 hex digits, read as a signed 32-bit number;
// -1 when the text is not one.
cad::ObjectId readObjectId(const std::string& text)
{
    std::uint32_t value = 0;
    if (text.empty() || text.size() > 8)
        return -1;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    if (ec != std::errc() || end != text.data() + text.size())
        return -1;
    return static_cast<std::int32_t>(value);
}

} // namespace

CommandRunner::CommandRunner(cad::Application& app, const Settings& settings, Host& host)
    : app_(app), settings_(settings), host_(host), connector_(app)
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
    torvane::scanWireNumbers(connector_, settings_, host_, wireList);
}

void CommandRunner::tallyRelayContacts(TextGrid& relayList)
{
    torvane::tallyRelayContacts(connector_, settings_, host_, relayList);
}

void CommandRunner::pickTerminals(TextGrid& terminalList)
{
    torvane::pickTerminals(connector_, settings_, host_, terminalList);
}

void CommandRunner::drawTerminalDiagram(const TextGrid& terminalList)
{
    torvane::drawTerminalDiagram(connector_, settings_, host_, terminalList);
}

std::optional<std::filesystem::path> CommandRunner::saveTubeMarkerCsv(const TextGrid& wireList)
{
    return torvane::exportTubeMarkerCsv(host_, wireList).written;
}

std::optional<std::filesystem::path> CommandRunner::saveTerminalCsv(const TextGrid& terminalList)
{
    return torvane::exportTerminalCsv(host_, terminalList).written;
}

bool CommandRunner::terminalRowMarked(const TextGrid& terminalList, int row)
{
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
    const int row = wireList.currentRow();
    if (row < 1 || row >= wireList.rowCount())
        return 0;
    return static_cast<int>(
        splitCommaText(wireList.cell(row, wireNumbers ? WireNumberBlockIds : WireObjectIds)).size());
}

void CommandRunner::showWireListEntry(const TextGrid& wireList, bool showWire, int wirePosition, int wireNumberPosition)
{
    CommandEnd end = CommandEnd::Done;
    if (!runConnectionPrelude(connector_, host_, std::nullopt, end))
        return;
    const int row = wireList.currentRow();
    if (row < 1 || row >= wireList.rowCount())
        return;
    const bool wireMode = showWire || wireList.cell(row, WireNumberDocIds).empty();
    const std::size_t entry = static_cast<std::size_t>((wireMode ? wirePosition : wireNumberPosition) - 1);
    const std::vector<std::string> documents =
        splitCommaText(wireList.cell(row, wireMode ? WireDocIds : WireNumberDocIds));
    const std::vector<std::string> objects =
        splitCommaText(wireList.cell(row, wireMode ? WireObjectIds : WireNumberBlockIds));
    const int documentIndex = entry < documents.size() ? readDocumentIndex(documents[entry]) : -1;
    const cad::ObjectId id = entry < objects.size() ? readObjectId(objects[entry]) : -1;
    if (documentIndex < 0 || id < 1)
        return;

    const std::unique_ptr<cad::Document> document = app_.documents()->item(documentIndex);
    const std::unique_ptr<cad::Document> active = app_.activeDocument();
    if (!active || !active->sameDocument(*document))
        document->activate();
    try {
        const std::unique_ptr<cad::Entity> entity = document->objectById(id);
        cad::Point at;
        if (wireMode) {
            const cad::Line& line = cad::requireLine(*entity);
            at = {(line.startPoint().x + line.endPoint().x) / 2, (line.startPoint().y + line.endPoint().y) / 2, 0.0};
        } else {
            at = cad::requireBlockRef(*entity).insertionPoint();
        }
        app_.zoomCenter(at.x, at.y, EntryZoomMagnification);
    } catch (const Error&) {
        // An id that names no entity, or one of another kind, shows nothing.
    }
}

} // namespace torvane::app
