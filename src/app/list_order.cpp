/*
 * Natural ordering and wire-list search, both ignoring case. compareNatural walks the two texts in
 * step: a digit run in each is read whole through digitRun and compared as a number, and anything
 * else is compared as one case-folded UTF-8 code point. findWireListRow folds the search text once
 * with folded. It then scans the data rows cyclically, first for a cell entry equal to that text
 * through holdsEntry, then for a wire number that contains it.
 */
#include "app/list_order.h"

#include <algorithm>

#include "commands/list_layouts.h"
#include "shell/comma_text.h"
#include "shell/text.h"

namespace torvane::app {
namespace {

bool isDigit(char c) noexcept
{
    return c >= '0' && c <= '9';
}

// The digit run starting at pos, without its leading zeros; pos moves past the run.
std::string_view digitRun(std::string_view text, std::size_t& pos)
{
    const std::size_t start = pos;
    while (pos < text.size() && isDigit(text[pos]))
        ++pos;
    std::string_view run = text.substr(start, pos - start);
    // Stripping leading zeros makes "007" and "7" equal runs; one zero is always kept, so "000"
    // becomes "0" and not empty.
    while (run.size() > 1 && run.front() == '0')
        run.remove_prefix(1);
    return run;
}

std::string folded(std::string_view text)
{
    std::string out;
    for (std::size_t pos = 0; pos < text.size();)
        appendUtf8(out, foldCase(decodeUtf8(text, pos)));
    return out;
}

bool holdsEntry(const std::string& cell, const std::string& wanted)
{
    const std::vector<std::string> entries = splitCommaText(cell);
    return std::any_of(entries.begin(), entries.end(),
                       [&](const std::string& entry) { return folded(entry) == wanted; });
}

} // namespace

int compareNatural(std::string_view a, std::string_view b)
{
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            const std::string_view x = digitRun(a, i);
            const std::string_view y = digitRun(b, j);
            // Without leading zeros, the longer run is the larger number: "11" (two digits) sorts
            // after "5" (one digit). Runs of the same length compare digit by digit, so "12" <
            // "19".
            if (x.size() != y.size())
                return x.size() < y.size() ? -1 : 1;
            if (const int c = x.compare(y); c != 0)
                return c < 0 ? -1 : 1;
            continue;
        }
        const char32_t x = foldCase(decodeUtf8(a, i));
        const char32_t y = foldCase(decodeUtf8(b, j));
        if (x != y)
            return x < y ? -1 : 1;
    }
    // One text ran out while the other still has characters: the longer one sorts after, so "A1" <
    // "A1b".
    if (i < a.size() || j < b.size())
        return i < a.size() ? 1 : -1;
    // Both texts ended together and matched up to case and leading zeros, as "a07" and "A7" do;
    // compareTextNoCase decides between them.
    return compareTextNoCase(a, b);
}

int findWireListRow(const TextGrid& wireList, std::string_view text, int afterRow)
{
    const std::string wanted = folded(text);
    // An empty text passes this test too, since all_of over no characters is true.
    if (std::all_of(wanted.begin(), wanted.end(), [](char c) { return c == ' ' || c == '\t'; }))
        return 0;
    // Row 0 is the header, so the data rows are 1..rows.
    const int rows = wireList.rowCount() - 1;
    const int start = std::clamp(afterRow, 0, rows);
    auto search = [&](auto matches) {
        for (int k = 1; k <= rows; ++k) {
            // With rows = 5 and start = 3 this visits 4, 5, 1, 2 and then 3, so `afterRow` itself
            // is checked last and repeated searches step through the matches.
            const int row = (start + k - 1) % rows + 1;
            if (matches(row))
                return row;
        }
        return 0;
    };
    if (const int row = search([&](int r) {
            return holdsEntry(wireList.cell(r, WireNumber), wanted) ||
                   holdsEntry(wireList.cell(r, WireSheet), wanted) || holdsEntry(wireList.cell(r, WireNo), wanted);
        }))
        return row;
    // The second pass tests the whole folded cell, commas included, for a substring; it runs only
    // when no row matched an entry exactly.
    return search([&](int r) { return folded(wireList.cell(r, WireNumber)).find(wanted) != std::string::npos; });
}

} // namespace torvane::app
