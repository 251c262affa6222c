/*
 * Turns a CSV save into bytes on disk: it parses encoding names, applies the .csv extension rule,
 * converts the UTF-8 text to CP932 when asked, and passes the bytes to the atomic writer, either
 * by path or through a replacement checked earlier. saveCsvWithDialog chains the file dialog, the
 * overwrite question, the write and the display of its warnings.
 */
#include "shell/csv_file.h"

#include <algorithm>

#include "shell/atomic_file.h"
#include "shell/code_page.h"

namespace torvane {

std::optional<CsvEncoding> parseCsvEncoding(std::string_view name)
{
    std::string n(name);
    // Lowercasing only makes ASCII letters case-insensitive; any other byte must match exactly.
    std::transform(n.begin(), n.end(), n.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (n == "cp932" || n == "shift_jis" || n == "sjis" || n == "shift-jis")
        return CsvEncoding::Cp932;
    if (n == "utf-8" || n == "utf8")
        return CsvEncoding::Utf8;
    return std::nullopt;
}

std::string withCsvExtension(std::string name)
{
    const std::size_t slash = name.find_last_of("/\\");
    const std::size_t fileStart = slash == std::string::npos ? 0 : slash + 1;
    // A dot before the last slash or backslash belongs to a folder and is ignored, so "dir.x/file"
    // becomes "dir.x/file.csv", while "a.Csv" stays as it is.
    const std::size_t dot = name.rfind('.');
    std::string extension;
    if (dot != std::string::npos && dot >= fileStart)
        extension = name.substr(dot);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    if (extension != ".CSV")
        name += ".csv";
    return name;
}

namespace {

std::string encoded(const std::string& utf8Text, CsvEncoding encoding)
{
    if (encoding == CsvEncoding::Utf8)
        return utf8Text;
    // A converter is opened on every call and the text is converted whole; characters CP932 cannot
    // hold become '?'.
    const CodePage cp932("CP932");
    return cp932.fromUtf8(utf8Text);
}

} // namespace

Warnings writeCsvFile(const std::filesystem::path& file, const std::string& utf8Text, CsvEncoding encoding,
                      AtomicWriteOptions options)
{
    return writeFileAtomically(file, encoded(utf8Text, encoding), std::move(options));
}

Warnings writeCsvFile(FileReplacement& replacement, const std::string& utf8Text, CsvEncoding encoding)
{
    return replacement.commit(encoded(utf8Text, encoding));
}

std::optional<std::filesystem::path> saveCsvWithDialog(Host& host, const std::string& utf8Text, CsvEncoding encoding)
{
    std::optional<std::string> chosen = host.chooseSaveFile(".csv", "*.csv|*.csv");
    if (!chosen)
        return std::nullopt;
    // u8path reads the name the host returned as UTF-8.
    const std::filesystem::path file = std::filesystem::u8path(withCsvExtension(*chosen));
    std::error_code ec;
    // With the error_code overload, an exists check that fails counts as not existing, so no
    // question is asked and the write goes ahead.
    if (std::filesystem::exists(file, ec) && !host.askYesNoText(UserText::marked(OverwriteQuestion)))
        return std::nullopt;
    for (const UserText& warning : writeCsvFile(file, utf8Text, encoding))
        host.showText(warning);
    return file;
}

} // namespace torvane
