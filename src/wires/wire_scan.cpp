#include "wires/wire_scan.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <utility>

#include "cad/drawing_queries.h"
#include "commands/connection_prelude.h"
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

// One run of the scan: the grid is its working store. When the list is wanted as data, nets_
// keeps, per scanned net (grid row n before the sort), where it is and which blocks gave its
// number (a span of blocks_), and a row carries its net's index + 1 in the object slot of its
// ObjectID cell through the sort.
class WireScan {
public:
    WireScan(const Settings& settings, Host& host, TextGrid& grid, bool listAsData)
        : settings_(settings), host_(host), grid_(grid), listAsData_(listAsData)
    {
    }

    // Scans one document into the grid: rows n+1 onwards, one per net. A stop request ends
    // the line loop; the set is still emptied and deleted.
    void scanDocument(cad::Document& document, int i, int documentCount)
    {
        document.regen(0);
        const cad::Point limMin = cad::variableAsPoint(document.getVariable("LIMMIN"), "LIMMIN");
        const cad::Point limMax = cad::variableAsPoint(document.getVariable("LIMMAX"), "LIMMAX");
        host_.setLabel(HostLabel::WireScanDocument,
                       "[ " + std::to_string(i + 1) + " / " + std::to_string(documentCount) + " ] " + document.name());
        const std::string sheet = readSheetNumber(document, settings_);

        SelectionSetGuard set(emptySelectionSet(document, "SSWIRE"));
        set->select(cad::SelectMode::Window, limMin, limMax, filter_);
        const int members = set->count();
        if (members > 0) {
            host_.setProgressMaximum(members);
            NetWalk walk(document, i, settings_);
            std::vector<CheckedLine> startLines;
            startLines.reserve(static_cast<std::size_t>(members));
            for (int k = 0; k < members; ++k)
                startLines.push_back({set->item(k)->objectId(), false});
            walk.beginScan(std::move(startLines));
            // At most one row per start line.
            grid_.reserveRows(n_ + 1 + members);

            const NetLookup lookup{.terminalsAtLineEnds = true, .stopHost = &host_};
            for (int k = 0; k < members; ++k) {
                host_.pumpMessages();
                if (!host_.keepRunning)
                    break;
                host_.setLabel(HostLabel::WireScanProgress,
                               std::to_string(k + 1) + " / " + std::to_string(set->count()));
                host_.stepProgress();
                if (walk.state().scanLineChecked(static_cast<std::size_t>(k)))
                    continue;

                std::unique_ptr<cad::Entity> member = set->item(k);
                cad::Line& line = cad::requireLine(*member);
                const std::string text = walk.wireNumberOfNet(line, lookup);
                writeRow(i, sheet, text, line.objectId(), walk.state());
                walk.state().clearNetLists();
            }
            walk.endScan();
            set->clear();
        }
        set.erase();
    }

    // Sorts and merges the rows, and reads the list back as data.
    std::vector<WireEntry> finish()
    {
        sortGridRows(grid_, WireNumber, -1);
        if (!listAsData_ || n_ == 0) {
            mergeWireRows(grid_);
            return {};
        }
        std::vector<std::size_t> netOrder;
        netOrder.reserve(static_cast<std::size_t>(n_));
        for (int r = 1; r <= n_; ++r)
            netOrder.push_back(static_cast<std::size_t>(grid_.object(r, WireObjectIds) - 1));
        mergeWireRows(grid_);
        return wireEntries(netOrder);
    }

private:
    void writeRow(int i, const std::string& sheet, const std::string& text, cad::ObjectId lineId,
                  const TraceState& state)
    {
        ++n_;
        if (grid_.rowCount() < n_ + 1)
            grid_.setRowCount(n_ + 1);
        grid_.setCell(n_, WireNo, std::to_string(n_));
        grid_.setCell(n_, WireSheet, sheet);
        grid_.setCell(n_, WireNumber, text);
        grid_.setCell(n_, WireLabelCount, std::to_string(2 * state.netMarks.size() + 2));
        grid_.setCell(n_, WireDocIds, std::to_string(i));
        grid_.setCell(n_, WireObjectIds, formatObjectIdHex(lineId));
        std::string docIds, blockIds;
        for (std::size_t s = 0; s < state.netWireNumberBlocks.size(); ++s) {
            if (s > 0) {
                docIds += ',';
                blockIds += ',';
            }
            docIds += std::to_string(state.netWireNumberBlocks[s].documentIndex);
            blockIds += formatObjectIdHex(state.netWireNumberBlocks[s].objectId);
        }
        grid_.setCell(n_, WireNumberDocIds, docIds);
        grid_.setCell(n_, WireNumberBlockIds, blockIds);
        if (listAsData_) {
            grid_.setObject(n_, WireObjectIds, n_);
            nets_.push_back({i, lineId, blocks_.size(), state.netWireNumberBlocks.size()});
            blocks_.insert(blocks_.end(), state.netWireNumberBlocks.begin(), state.netWireNumberBlocks.end());
        }
    }

    // Every merged row holds one DocID entry per net, its nets in their sorted order.
    std::vector<WireEntry> wireEntries(const std::vector<std::size_t>& netOrder)
    {
        std::vector<WireEntry> entries;
        entries.reserve(static_cast<std::size_t>(grid_.rowCount()));
        std::size_t next = 0;
        for (int r = 1; r < grid_.rowCount(); ++r) {
            WireEntry entry;
            entry.number = grid_.cell(r, WireNumber);
            entry.sheets = splitCommaText(grid_.cell(r, WireSheet));
            for (const std::string& row : splitCommaText(grid_.cell(r, WireNo)))
                entry.rows.push_back(static_cast<int>(cellNumber(row)));
            entry.markers = cellNumber(grid_.cell(r, WireLabelCount));
            // The DocID cell holds one plain number per net.
            const std::string& docIds = grid_.cell(r, WireDocIds);
            const std::size_t nets = static_cast<std::size_t>(std::count(docIds.begin(), docIds.end(), ',')) + 1;
            entry.nets.reserve(nets);
            for (std::size_t k = 0; k < nets && next < netOrder.size(); ++k) {
                const ScannedNet& net = nets_.at(netOrder[next++]);
                const auto first = blocks_.begin() + static_cast<std::ptrdiff_t>(net.firstBlock);
                entry.nets.push_back(
                    {net.document, net.line, {first, first + static_cast<std::ptrdiff_t>(net.blocks)}});
            }
            grid_.setObject(r, WireObjectIds, 0);
            entries.push_back(std::move(entry));
        }
        return entries;
    }

    // A scanned net; its number blocks are blocks_[firstBlock, firstBlock + blocks).
    struct ScannedNet {
        std::int32_t document = 0;
        cad::ObjectId line = 0;
        std::size_t firstBlock = 0;
        std::size_t blocks = 0;
    };

    const Settings& settings_;
    Host& host_;
    TextGrid& grid_;
    const bool listAsData_;
    const cad::Filter filter_ = wiringLineFilter(settings_);
    int n_ = 0;
    std::vector<ScannedNet> nets_;
    std::vector<WireNumberBlock> blocks_;
};

} // namespace

WireScanResult scanWireNumbers(CadConnector& connector, const Settings& settings, Host& host, TextGrid& grid,
                               const WireScanOptions& options)
{
    WireScanResult result;
    cad::Application* app = runConnectionPrelude(connector, host, std::string(WireScanQuestion), result.end);
    if (!app)
        return result;

    const std::uint32_t start = host.tickCount();
    LongCommandControls controls(host, HostControl::WireScanButton);
    std::unique_ptr<cad::Documents> documents = app->documents();

    grid.setRowCount(2);
    grid.setCurrentRow(1);
    for (int c = 0; c < grid.columnCount(); ++c)
        grid.setCell(1, c, "");

    WireScan scan(settings, host, grid, options.listAsData);
    const int documentCount = documents->count();
    for (int i = 0; i < documentCount; ++i) {
        host.pumpMessages();
        if (!host.keepRunning)
            break;
        std::unique_ptr<cad::Document> document = documents->item(i);
        host.setProgressPart(i, documentCount);
        scan.scanDocument(*document, i, documents->count());
        ++result.documentsScanned;
    }

    result.wires = scan.finish();
    host.setProgressPart(0, 1);
    host.setProgressPosition(0);
    host.setLabel(HostLabel::WireScanDocument, "");
    host.setLabel(HostLabel::WireScanProgress, "");
    host.showMessage(elapsedMessage(host.tickCount() - start, localeDecimalSeparator()));
    result.end = controls.end();
    return result;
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

} // namespace torvane
