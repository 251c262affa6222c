/*
 * Reads decimal document indexes from the hidden cells and renumbers a cell's comma-joined entries
 * after a document closes.
 */
#include "commands/list_documents.h"

#include <charconv>
#include <vector>

#include "shell/comma_text.h"

namespace torvane {

int readDocumentIndex(std::string_view text)
{
    int value = -1;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be the number: a sign, a space, trailing text, an overflow or a negative
    // value gives -1.
    return ec == std::errc() && end == text.data() + text.size() && value >= 0 ? value : -1;
}

std::string renumberDocumentsAfterClose(const std::string& cell, int closedIndex)
{
    std::vector<std::string> entries = splitCommaText(cell);
    if (entries.empty())
        return cell;
    // Example: cell "0,2,3" with closedIndex 2 becomes "0,-1,2"; entries that are not numbers, and
    // so read as -1, are left as they were.
    for (std::string& entry : entries) {
        const int index = readDocumentIndex(entry);
        if (index == closedIndex)
            entry = "-1";
        else if (index > closedIndex)
            entry = std::to_string(index - 1);
    }
    return joinCommaText(entries);
}

} // namespace torvane
