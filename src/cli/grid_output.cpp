/*
 * Turns list grids into printed output and makes drawing texts fit a terminal. Each table cell
 * goes through terminalText, which escapes control characters and invalid bytes, and then through
 * fitWidth, which cuts it to kMaxCellWidth display columns. displayWidth, built on wide, measures
 * the result so the columns line up. CSV output writes every column, hidden ones too, quoting
 * where needed, and leaves JSON to the caller. standardOutputProblem flushes both the C++ stream
 * and C stdio, so a lost write is found before the command goes on.
 */
#include "cli/grid_output.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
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
    // Example: "xml" throws with the message: unknown format "xml" (table, csv or json).
    throw Error("unknown format \"" + std::string(name) + "\" (table, csv or json)");
}

namespace {

// Code points in these ranges take two terminal columns. Everything else counts as one, including
// combining and zero-width characters.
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
    // A field holding a comma, double quote, CR or LF is wrapped in quotes, with each inner quote
    // doubled. Example: a"b becomes "a""b". Any other field is written as it is.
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

namespace {

std::string escaped(const char* format, unsigned value)
{
    // Twelve bytes hold the longest escape made here, six characters, plus the terminator.
    std::array<char, 12> buffer{};
    const int length = std::snprintf(buffer.data(), buffer.size(), format, value);
    return std::string(buffer.data(), static_cast<std::size_t>(length));
}

constexpr std::string_view kEllipsis{"\xE2\x80\xA6"};

} // namespace

std::string standardOutputProblem()
{
    errno = 0;
    std::cout.flush();
    // The stream state and errno are read right after the stream flush, before fflush can
    // overwrite errno. fflush then empties the C buffer, and ferror catches an error stdio met
    // earlier.
    const int streamError = std::cout ? 0 : errno;
    const int flushError = std::fflush(stdout) != 0 ? errno : 0;
    if (std::cout && flushError == 0 && std::ferror(stdout) == 0)
        return {};
    // The fflush error is named first. With no errno known, the message names no cause.
    const int cause = flushError != 0 ? flushError : streamError;
    return "cannot write standard output" + (cause != 0 ? std::string(": ") + std::strerror(cause) : std::string());
}

void requireStandardOutputWritten()
{
    if (std::string problem = standardOutputProblem(); !problem.empty())
        throw IoError(problem);
}

std::string terminalText(std::string_view utf8, bool keepLineBreaks)
{
    std::string text;
    text.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const std::size_t begin = pos;
        const char32_t c = decodeUtf8(utf8, pos);
        const std::string_view bytes = utf8.substr(begin, pos - begin);
        if (c == U'\n' && keepLineBreaks)
            text += '\n';
        else if (c == U'\n')
            text += "\\n";
        else if (c == U'\r')
            text += "\\r";
        else if (c == U'\t')
            text += "\\t";
        else if (c < 0x20 || c == 0x7F)
            text += escaped("\\x%02x", static_cast<unsigned>(c));
        else if (c >= 0x80 && c <= 0x9F)
            text += escaped("\\u%04x", static_cast<unsigned>(c));
        else if (c == 0xFFFD && bytes != "\xEF\xBF\xBD")
            for (const char byte : bytes)
                text += escaped("\\x%02x", static_cast<unsigned char>(byte));
        else
            text += bytes;
    }
    return text;
}

std::string fitWidth(const std::string& utf8, std::size_t maxWidth)
{
    // The byte count is a cheap first bound. Each character takes at least as many bytes as
    // columns, so a text no longer in bytes than maxWidth always fits.
    if (utf8.size() <= maxWidth || displayWidth(utf8) <= maxWidth)
        return utf8;
    std::size_t width = 0;
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        std::size_t next = pos;
        const std::size_t w = wide(decodeUtf8(utf8, next)) ? 2 : 1;
        // Stops before any character that would leave no column for kEllipsis. Example: "abcdef"
        // with maxWidth 4 keeps "abc" and appends kEllipsis, 4 columns in all.
        if (width + w + 1 > maxWidth)
            break;
        width += w;
        pos = next;
    }
    return utf8.substr(0, pos) + std::string(kEllipsis);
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
        // The cells as shown: escaped and cut to the widest column.
        std::vector<std::string> shown;
        shown.reserve(static_cast<std::size_t>(rows) * visible.size());
        for (int r = 0; r < rows; ++r)
            for (const int c : visible)
                shown.push_back(fitWidth(terminalText(grid.cell(r, c)), kMaxCellWidth));
        // shown is stored row by row, so cell i belongs to visible column i modulo the visible
        // count. Each width is the widest shown cell in that column.
        std::vector<std::size_t> widths(visible.size(), 0);
        for (std::size_t i = 0; i < shown.size(); ++i)
            widths[i % visible.size()] = std::max(widths[i % visible.size()], displayWidth(shown[i]));
        for (int r = 0; r < rows; ++r) {
            std::string line;
            for (std::size_t v = 0; v < visible.size(); ++v) {
                const std::string& text = shown[static_cast<std::size_t>(r) * visible.size() + v];
                line += text;
                if (v + 1 < visible.size())
                    line.append(widths[v] - displayWidth(text) + 2, ' ');
            }
            // Trailing spaces are trimmed, including those left by empty cells at the end of a
            // row.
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
