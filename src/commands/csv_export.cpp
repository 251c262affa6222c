/*
 * Checks, one at a time, the texts going into an unquoted marker or terminal CSV file and collects
 * one warning per faulty text. It then writes the list's text, either through the host's save
 * dialog or straight to a given file, and returns the warnings only when a file was written.
 */
#include "commands/csv_export.h"

#include <array>
#include <cstdio>
#include <optional>

#include "shell/code_page.h"
#include "shell/text.h"

namespace torvane {
namespace {

// The text as a warning shows it: control characters escaped, cut after 80 bytes.
std::string shown(std::string_view text)
{
    constexpr std::size_t kShown = 80;
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // Cut only at a byte that starts a UTF-8 character (one not of the form 10xxxxxx), so a
        // multibyte character is never split. The cut can come a few bytes after 80.
        if (i >= kShown && (c & 0xC0) != 0x80) {
            out += "...";
            break;
        }
        if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else if (c < 0x20 || c == 0x7F) {
            std::array<char, 8> buffer{};
            std::snprintf(buffer.data(), buffer.size(), "\\x%02x", c);
            out += buffer.data();
        } else
            out += static_cast<char>(c);
    }
    return out + "\"";
}

} // namespace

CsvTextCheck::CsvTextCheck(CsvEncoding encoding) : encoding_(encoding)
{
    // A code page is made only for CP932; a null codePage_ makes check test for valid UTF-8
    // instead.
    if (encoding == CsvEncoding::Cp932)
        codePage_ = std::make_unique<CodePage>("CP932");
}

CsvTextCheck::~CsvTextCheck() = default;

void CsvTextCheck::check(int row, TextPattern what, const std::string& utf8Text)
{
    // Only the first problem found is reported, in this order. Example: "=A1,B" in a UTF-8 file is
    // warned of for its comma, not as a formula.
    std::optional<UserText> problem;
    if (codePage_ && !codePage_->canEncode(utf8Text))
        problem = UserText(USER_TEXT("torvane", "holds characters CP932 cannot hold; they are written as \"?\""));
    else if (!codePage_ && !isValidUtf8(utf8Text))
        problem = UserText(USER_TEXT("torvane", "is not valid UTF-8; it is written with U+FFFD"));
    else if (utf8Text.find_first_of("\r\n") != std::string::npos)
        problem = UserText(USER_TEXT("torvane", "holds a line break; the file is not quoted, so it splits the row"));
    else if (utf8Text.find(',') != std::string::npos)
        problem = UserText(USER_TEXT("torvane", "holds a comma; the file is not quoted, so it splits the field"));
    else if (utf8Text.find('"') != std::string::npos)
        problem = UserText(USER_TEXT("torvane", "holds a double quote, which the file does not escape"));
    else if (encoding_ == CsvEncoding::Utf8 && !utf8Text.empty() &&
             std::string_view("=+-@").find(utf8Text.front()) != std::string_view::npos)
        problem = UserText(USER_TEXT("torvane", "begins with \"%1\"; a spreadsheet may read it as a formula"),
                           std::string(1, utf8Text.front()));
    if (problem)
        warnings_.push_back(UserText(what, row, shown(utf8Text), std::move(*problem)));
}

CsvExportResult exportCsv(Host& host, int dataRows, const std::string& utf8Text, const CsvExportOptions& options,
                          Warnings warnings)
{
    CsvExportResult result;
    // Too few rows ends here with end still Done: nothing is asked, written or warned of.
    if (dataRows < MinimumCsvDataRows) {
        result.tooFewRows = true;
        return result;
    }
    if (options.file) {
        writeCsvFile(*options.file, utf8Text, options.encoding);
        result.written = options.file;
    } else {
        result.written = saveCsvWithDialog(host, utf8Text, options.encoding);
    }
    // An empty written means the save dialog or the overwrite question was declined; the warnings
    // are dropped with it.
    if (!result.written)
        result.end = CommandEnd::Cancelled;
    else
        result.warnings = std::move(warnings);
    return result;
}

CsvExportResult writeListCsv(FileReplacement& target, int dataRows, const std::string& utf8Text, CsvEncoding encoding,
                             Warnings textWarnings)
{
    CsvExportResult result;
    if (dataRows < MinimumCsvDataRows) {
        result.tooFewRows = true;
        return result;
    }
    // No question can be declined on this path, so end stays Done; IoError from the write passes
    // through.
    result.writeWarnings = writeCsvFile(target, utf8Text, encoding);
    result.written = target.target();
    result.warnings = std::move(textWarnings);
    return result;
}

} // namespace torvane
