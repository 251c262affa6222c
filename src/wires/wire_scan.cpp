#include "wires/wire_scan.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "cad/drawing_queries.h"
#include "commands/drawing_items.h"
#include "net/net_walk.h"
#include "settings/decimal_text.h"
#include "shell/comma_text.h"
#include "shell/grid_layouts.h"
#include "shell/grid_sort.h"
#include "shell/text.h"

namespace torvane {

std::string formatObjectIdHex(cad::ObjectId id)
{
    // Upper-case hex digits of the id's 32-bit two's complement, eight of them, or of the whole
    // 64 bits without leading zeros when it does not fit 32 bits.
    const bool fits = id >= INT32_MIN && id <= INT32_MAX;
    std::uint64_t bits = fits ? std::uint64_t{static_cast<std::uint32_t>(id)} : static_cast<std::uint64_t>(id);
    char buffer[16];
    std::size_t begin = sizeof buffer;
    do {
        buffer[--begin] = "0123456789ABCDEF"[bits & 0xFU];
        bits >>= 4;
    } while (bits != 0 || (fits && begin > sizeof buffer - 8));
    return {buffer + begin, buffer + sizeof buffer};
}

std::string elapsedMessage(std::uint32_t milliseconds, char decimalSeparator)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.1f", milliseconds / 1000.0);
    std::string seconds = buffer;
    std::replace(seconds.begin(), seconds.end(), '.', decimalSeparator);
    return "終了しました．(" + seconds + " sec)";
}

namespace {

// A cell read as a decimal integer; 0 when it is not one.
long long cellNumber(const std::string& text)
{
    long long value = 0;
    const char* begin = text.data();
    const char* end = begin + text.size();
    auto [p, ec] = std::from_chars(begin, end, value);
    return ec == std::errc() && p == end ? value : 0;
}

void sortNoCase(std::vector<std::string>& entries)
{
    std::stable_sort(entries.begin(), entries.end(),
                     [](const std::string& a, const std::string& b) { return compareTextNoCase(a, b) < 0; });
}

// Scans one document into the grid: rows n+1 onwards, one per net. A stop request ends the
// line loop; the set is still emptied and deleted.
void scanDocument(cad::Document& document, int i, int documentCount, const Settings& settings, Host& host,
                  TextGrid& grid, int& n, const cad::Filter& filter)
{
    document.regen(0);
    const cad::Point limMin = cad::variableAsPoint(document.getVariable("LIMMIN"), "LIMMIN");
    const cad::Point limMax = cad::variableAsPoint(document.getVariable("LIMMAX"), "LIMMAX");
    host.setLabel(HostLabel::WireScanDocument, "[ " + std::to_string(i + 1) + " / " + std::to_string(documentCount) + " ] " +
                                         document.name());
    const std::string sheet = readSheetNumber(document, settings);

    SelectionSetGuard set(emptySelectionSet(document, "SSWIRE"));
    set->select(cad::SelectMode::Window, limMin, limMax, filter);
    const int members = set->count();
    if (members > 0) {
        host.setProgressMaximum(members);
        NetWalk walk(document, i, settings);
        std::vector<CheckedLine> startLines;
        startLines.reserve(static_cast<std::size_t>(members));
        for (int k = 0; k < members; ++k)
            startLines.push_back({set->item(k)->objectId(), false});
        walk.beginScan(std::move(startLines));
        const TraceState& state = walk.state();
        // At most one row per start line.
        grid.reserveRows(n + 1 + members);

        for (int k = 0; k < members; ++k) {
            host.pumpMessages();
            if (!host.keepRunning)
                break;
            host.setLabel(HostLabel::WireScanProgress, std::to_string(k + 1) + " / " + std::to_string(set->count()));
            host.stepProgress();
            if (state.scanLineChecked(static_cast<std::size_t>(k)))
                continue;

            std::unique_ptr<cad::Entity> member = set->item(k);
            cad::Line& line = cad::requireLine(*member);
            std::string text = walk.wireNumberOfNet(line, {.terminalsAtLineEnds = true, .stopHost = &host});

            ++n;
            if (grid.rowCount() < n + 1)
                grid.setRowCount(n + 1);
            grid.setCell(n, WireNo, std::to_string(n));
            grid.setCell(n, WireSheet, sheet);
            grid.setCell(n, WireNumber, text);
            grid.setCell(n, WireLabelCount, std::to_string(2 * state.netMarks.size() + 2));
            grid.setCell(n, WireDocIds, std::to_string(i));
            grid.setCell(n, WireObjectIds, formatObjectIdHex(line.objectId()));
            std::string docIds, blockIds;
            for (std::size_t s = 0; s < state.netWireNumberBlocks.size(); ++s) {
                if (s > 0) {
                    docIds += ',';
                    blockIds += ',';
                }
                docIds += std::to_string(state.netWireNumberBlocks[s].documentIndex);
                blockIds += formatObjectIdHex(state.netWireNumberBlocks[s].objectId);
            }
            grid.setCell(n, WireNumberDocIds, docIds);
            grid.setCell(n, WireNumberBlockIds, blockIds);
            walk.state().clearNetLists();
        }
        walk.endScan();
        set->clear();
    }
    set.erase();
}

}  // namespace

void scanWireNumbers(CadConnector& connector, const Settings& settings, Host& host, TextGrid& grid)
{
    cad::Application* app = runConnectionPrelude(connector, host, std::string(WireScanQuestion));
    if (!app)
        return;

    const std::uint32_t start = host.tickCount();
    host.setControlEnabled(HostControl::WireScanButton, false);
    host.setControlEnabled(HostControl::StopButton, true);
    host.keepRunning = true;

    try {
        const cad::Filter filter = wiringLineFilter(settings);
        std::unique_ptr<cad::Documents> documents = app->documents();

        grid.setRowCount(2);
        grid.setCurrentRow(1);
        for (int c = 0; c < grid.columnCount(); ++c)
            grid.setCell(1, c, "");
        int n = 0;

        const int documentCount = documents->count();
        for (int i = 0; i < documentCount; ++i) {
            host.pumpMessages();
            if (!host.keepRunning)
                break;
            std::unique_ptr<cad::Document> document = documents->item(i);
            scanDocument(*document, i, documents->count(), settings, host, grid, n, filter);
        }

        sortGridRows(grid, WireNumber, -1);
        mergeWireRows(grid);
        host.setProgressPosition(0);
        host.setLabel(HostLabel::WireScanDocument, "");
        host.setLabel(HostLabel::WireScanProgress, "");
        host.showMessage(elapsedMessage(host.tickCount() - start, localeDecimalSeparator()));
    } catch (...) {
        host.setControlEnabled(HostControl::StopButton, false);
        host.setControlEnabled(HostControl::WireScanButton, true);
        throw;
    }
    host.setControlEnabled(HostControl::StopButton, false);
    host.setControlEnabled(HostControl::WireScanButton, true);
}

void mergeWireRows(TextGrid& grid)
{
    // Rows of equal, non-empty wire number that stand together merge into the uppermost: its
    // lists gain the lower rows' entries in row order, and the label count is the sum less 2
    // for every merge. (Merging bottom-up, one row into the row above at a time, gives exactly
    // this; done per run of equal rows it takes one pass.)
    const int rows = grid.rowCount();
    if (rows > 2) {
        std::vector<bool> remove(static_cast<std::size_t>(rows), false);
        int head = 1;
        while (head < rows) {
            int end = head + 1;
            const std::string& number = grid.cell(head, WireNumber);
            while (end < rows && !number.empty() && grid.cell(end, WireNumber) == number)
                ++end;
            if (end - head > 1) {
                for (int c : {WireNo, WireSheet, WireDocIds, WireObjectIds, WireNumberDocIds, WireNumberBlockIds}) {
                    std::string joined = grid.cell(head, c);
                    for (int r = head + 1; r < end; ++r)
                        joined.append(",").append(grid.cell(r, c));
                    grid.setCell(head, c, std::move(joined));
                }
                long long count = cellNumber(grid.cell(end - 1, WireLabelCount));
                for (int r = end - 2; r >= head; --r)
                    count = cellNumber(grid.cell(r, WireLabelCount)) + count - 2;
                grid.setCell(head, WireLabelCount, std::to_string(count));
                for (int r = head + 1; r < end; ++r)
                    remove[static_cast<std::size_t>(r)] = true;
            }
            head = end;
        }
        grid.removeRows(remove);
    }

    for (int r = 1; r < grid.rowCount(); ++r) {
        std::vector<std::string> sheets = splitCommaText(grid.cell(r, WireSheet));
        if (sheets.size() > 1) {
            sortNoCase(sheets);
            std::vector<std::string> unique;
            for (std::string& s : sheets)
                if (std::find(unique.begin(), unique.end(), s) == unique.end())
                    unique.push_back(std::move(s));
            sheets = std::move(unique);
        }
        if (!sheets.empty())
            grid.setCell(r, WireSheet, joinCommaText(sheets));

        std::vector<std::string> numbers = splitCommaText(grid.cell(r, WireNo));
        if (numbers.size() > 1) {
            sortNoCase(numbers);
            grid.setCell(r, WireNo, joinCommaText(numbers));
        }
    }
}

}  // namespace torvane
