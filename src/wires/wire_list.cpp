#include "wires/wire_list.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "commands/list_documents.h"
#include "commands/list_layouts.h"
#include "shell/comma_text.h"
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

std::optional<cad::ObjectId> readObjectIdHex(std::string_view text)
{
    if (text.empty() || text.size() > 16)
        return std::nullopt;
    std::uint64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    if (text.size() <= 8)
        return cad::ObjectId{static_cast<std::int32_t>(static_cast<std::uint32_t>(value))};
    return static_cast<cad::ObjectId>(value);
}

UserText elapsedText(std::uint32_t milliseconds, char decimalSeparator)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.1f", milliseconds / 1000.0);
    std::string seconds = buffer;
    std::replace(seconds.begin(), seconds.end(), '.', decimalSeparator);
    return UserText(USER_TEXT("torvane", "終了しました．(%1 sec)"), seconds);
}

std::string elapsedMessage(std::uint32_t milliseconds, char decimalSeparator)
{
    return elapsedText(milliseconds, decimalSeparator).text();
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

template <class Texts> void sortNoCase(Texts& entries)
{
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& a, const auto& b) { return compareTextNoCase(a, b) < 0; });
}

// The sheet list of a row as the tidy rule leaves it: the entries of the joined sheets, sorted
// and made distinct when more than one.
std::vector<std::string> tidySheets(const std::string& joined)
{
    std::vector<std::string> sheets = splitCommaText(joined);
    if (sheets.size() > 1) {
        sortNoCase(sheets);
        std::vector<std::string> unique;
        for (std::string& s : sheets)
            if (std::find(unique.begin(), unique.end(), s) == unique.end())
                unique.push_back(std::move(s));
        sheets = std::move(unique);
    }
    return sheets;
}

// The hidden cells of a row, each net's part joined by ",".
struct HiddenCells {
    std::string documents, lines, blockDocuments, blocks;

    void add(const WireNet& net, bool first)
    {
        if (!first) {
            documents += ',';
            lines += ',';
            blockDocuments += ',';
            blocks += ',';
        }
        documents += std::to_string(net.document);
        lines += formatObjectIdHex(net.line);
        for (std::size_t s = 0; s < net.numberBlocks.size(); ++s) {
            if (s > 0) {
                blockDocuments += ',';
                blocks += ',';
            }
            blockDocuments += std::to_string(net.numberBlocks[s].documentIndex);
            blocks += formatObjectIdHex(net.numberBlocks[s].objectId);
        }
    }
};

void writeRow(TextGrid& grid, int r, std::string no, std::string sheet, const std::string& number, long long markers,
              HiddenCells hidden)
{
    grid.setCell(r, WireNo, std::move(no));
    grid.setCell(r, WireSheet, std::move(sheet));
    grid.setCell(r, WireNumber, number);
    grid.setCell(r, WireLabelCount, std::to_string(markers));
    grid.setCell(r, WireDocIds, std::move(hidden.documents));
    grid.setCell(r, WireObjectIds, std::move(hidden.lines));
    grid.setCell(r, WireNumberDocIds, std::move(hidden.blockDocuments));
    grid.setCell(r, WireNumberBlockIds, std::move(hidden.blocks));
}

// The grid emptied to its header and rows data rows (at least one, empty), current row 1.
void resetRows(TextGrid& grid, std::size_t rows)
{
    grid.setRowCount(2);
    grid.setCurrentRow(1);
    for (int c = 0; c < grid.columnCount(); ++c)
        grid.setCell(1, c, "");
    grid.setRowCount(static_cast<int>(std::max<std::size_t>(rows, 1)) + 1);
}

} // namespace

std::vector<WireEntry> sortAndMergeWireNets(const std::vector<ScannedWireNet>& nets)
{
    std::vector<std::string> keys;
    keys.reserve(nets.size());
    for (const ScannedWireNet& net : nets)
        keys.push_back(net.number);
    const std::vector<std::size_t> order = exchangeSortOrder(keys);

    // Neighbours of equal, non-empty number merge into the first: its lists gain theirs in row
    // order, and the marker count is the sum less 2 for every merge.
    std::vector<WireEntry> entries;
    for (std::size_t head = 0; head < order.size();) {
        const std::string& number = nets[order[head]].number;
        std::size_t end = head + 1;
        while (end < order.size() && !number.empty() && nets[order[end]].number == number)
            ++end;
        WireEntry entry;
        entry.number = number;
        entry.markers = nets[order[end - 1]].markers;
        for (std::size_t k = end - 1; k-- > head;)
            entry.markers = nets[order[k]].markers + entry.markers - 2;
        std::string sheets;
        std::vector<std::string> rows;
        for (std::size_t k = head; k < end; ++k) {
            const ScannedWireNet& net = nets[order[k]];
            if (k > head)
                sheets += ',';
            sheets += net.net.sheet;
            rows.push_back(std::to_string(net.row));
            entry.nets.push_back(net.net);
        }
        entry.sheets = tidySheets(sheets);
        sortNoCase(rows);
        for (const std::string& row : rows)
            entry.rows.push_back(static_cast<int>(cellNumber(row)));
        entries.push_back(std::move(entry));
        head = end;
    }
    return entries;
}

void writeWireList(const std::vector<WireEntry>& entries, TextGrid& grid)
{
    resetRows(grid, entries.size());
    int r = 0;
    for (const WireEntry& entry : entries) {
        ++r;
        std::string no;
        for (std::size_t k = 0; k < entry.rows.size(); ++k)
            no.append(k > 0 ? "," : "").append(std::to_string(entry.rows[k]));
        HiddenCells hidden;
        std::string sheets;
        for (std::size_t k = 0; k < entry.nets.size(); ++k) {
            hidden.add(entry.nets[k], k == 0);
            sheets.append(k > 0 ? "," : "").append(entry.nets[k].sheet);
        }
        // Sheets of blanks alone give no entry: the cell keeps them as they are.
        if (!entry.sheets.empty())
            sheets = joinCommaText(entry.sheets);
        writeRow(grid, r, std::move(no), std::move(sheets), entry.number, entry.markers, std::move(hidden));
    }
    grid.setCurrentRow(1);
}

void writeScannedWireNets(const std::vector<ScannedWireNet>& nets, TextGrid& grid)
{
    resetRows(grid, nets.size());
    int r = 0;
    for (const ScannedWireNet& net : nets) {
        HiddenCells hidden;
        hidden.add(net.net, true);
        writeRow(grid, ++r, std::to_string(net.row), net.net.sheet, net.number, net.markers, std::move(hidden));
    }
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
        const std::vector<std::string> sheets = tidySheets(grid.cell(r, WireSheet));
        if (!sheets.empty())
            grid.setCell(r, WireSheet, joinCommaText(sheets));

        std::vector<std::string> numbers = splitCommaText(grid.cell(r, WireNo));
        if (numbers.size() > 1) {
            sortNoCase(numbers);
            grid.setCell(r, WireNo, joinCommaText(numbers));
        }
    }
}

std::vector<ListedEntity> wireListEntities(const TextGrid& grid, int row, WireListPart part)
{
    std::vector<ListedEntity> entities;
    if (row < 1 || row >= grid.rowCount())
        return entities;
    const bool lines = part == WireListPart::StartLines;
    const std::vector<std::string> documents = splitCommaText(grid.cell(row, lines ? WireDocIds : WireNumberDocIds));
    const std::vector<std::string> ids = splitCommaText(grid.cell(row, lines ? WireObjectIds : WireNumberBlockIds));
    for (std::size_t i = 0; i < documents.size() && i < ids.size(); ++i)
        entities.push_back({readDocumentIndex(documents[i]), readObjectIdHex(ids[i]).value_or(0)});
    return entities;
}

void forgetDocumentInWireList(TextGrid& grid, int closedIndex)
{
    for (int row = 1; row < grid.rowCount(); ++row)
        for (const int column : {WireDocIds, WireNumberDocIds})
            grid.setCell(row, column, renumberDocumentsAfterClose(grid.cell(row, column), closedIndex));
}

} // namespace torvane
