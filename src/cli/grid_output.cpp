#include "cli/grid_output.h"

#include <vector>

#include "shell/error.h"
#include "shell/text.h"

namespace torvane::cli {

GridFormat parseGridFormat(std::string_view name)
{
    if (name == "table")
        return GridFormat::Table;
    if (name == "csv")
        return GridFormat::Csv;
    if (name == "json")
        return GridFormat::Json;
    throw Error("unknown format \"" + std::string(name) + "\" (table, csv or json)");
}

namespace {

bool wide(char32_t c)
{
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) || (c >= 0x3041 && c <= 0x33FF) ||
           (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF) ||
           (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
           (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1F300 && c <= 0x1F64F) ||
           (c >= 0x1F900 && c <= 0x1F9FF) || (c >= 0x20000 && c <= 0x3FFFD);
}

std::string csvField(const std::string& text)
{
    if (text.find_first_of(",\"\r\n") == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

} // namespace

std::size_t displayWidth(std::string_view utf8)
{
    std::size_t width = 0;
    std::size_t pos = 0;
    while (pos < utf8.size())
        width += wide(decodeUtf8(utf8, pos)) ? 2 : 1;
    return width;
}

void printGrid(const TextGrid& grid, GridFormat format, std::ostream& out)
{
    const int rows = grid.rowCount();
    const int columns = grid.columnCount();
    switch (format) {
    case GridFormat::Table: {
        std::vector<int> visible;
        for (int c = 0; c < columns; ++c)
            if (!grid.columnHidden(c))
                visible.push_back(c);
        std::vector<std::size_t> widths(visible.size(), 0);
        for (int r = 0; r < rows; ++r)
            for (std::size_t v = 0; v < visible.size(); ++v)
                widths[v] = std::max(widths[v], displayWidth(grid.cell(r, visible[v])));
        for (int r = 0; r < rows; ++r) {
            std::string line;
            for (std::size_t v = 0; v < visible.size(); ++v) {
                const std::string& text = grid.cell(r, visible[v]);
                line += text;
                if (v + 1 < visible.size())
                    line.append(widths[v] - displayWidth(text) + 2, ' ');
            }
            while (!line.empty() && line.back() == ' ')
                line.pop_back();
            out << line << '\n';
        }
        break;
    }
    case GridFormat::Csv:
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < columns; ++c)
                out << (c ? "," : "") << csvField(grid.cell(r, c));
            out << '\n';
        }
        break;
    case GridFormat::Json:
        // The commands give JSON as their data, not as a grid (printList).
        break;
    }
}

} // namespace torvane::cli
