/*
 * Holds an INI file as lines, each with its own line end, so bytes() rebuilds the file byte for
 * byte. findSection spans a header up to the next header, and findKey searches within that span.
 * value and setValue build on both: setValue either rewrites a key's line in place or inserts one
 * through insertLine, which gives new lines the line end the constructor took from the file.
 */
#include "settings/ini_text.h"

#include <algorithm>

#include "shell/character_class.h"

namespace torvane {
namespace {

constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

std::string_view trimBlanks(std::string_view text)
{
    while (!text.empty() && isSpaceOrTab(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpaceOrTab(text.back()))
        text.remove_suffix(1);
    return text;
}

char lowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalNoCase(std::string_view a, std::string_view b)
{
    return std::ranges::equal(a, b, [](char x, char y) { return lowerAscii(x) == lowerAscii(y); });
}

bool isQuote(char c)
{
    return c == '"' || c == '\'';
}

bool hasMatchingQuotes(std::string_view text)
{
    // Needs at least two characters, so a lone quote is not a matched pair.
    return text.size() >= 2 && isQuote(text.front()) && text.front() == text.back();
}

// The name of a section header line "[name]", blanks around it removed.
std::optional<std::string_view> headerName(std::string_view line)
{
    line = trimBlanks(line);
    if (line.empty() || line.front() != '[')
        return std::nullopt;
    // Text after the first ']' is ignored: "[Main] ; note" names "Main".
    const std::size_t close = line.find(']');
    if (close == std::string_view::npos)
        return std::nullopt;
    return trimBlanks(line.substr(1, close - 1));
}

struct KeyLine {
    std::string_view key;
    std::string_view value;
};

// A "key=value" line, both sides without the blanks around them. Comment lines and lines
// without '=' hold no key.
std::optional<KeyLine> keyLine(std::string_view line)
{
    line = trimBlanks(line);
    // A line starting with '[' is never a key line, even "[x=1", which headerName rejects for
    // lacking ']'.
    if (line.empty() || line.front() == ';' || line.front() == '#' || line.front() == '[')
        return std::nullopt;
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos)
        return std::nullopt;
    // Only the first '=' splits: "a=b=c" has key "a" and value "b=c".
    return KeyLine{trimBlanks(line.substr(0, equals)), trimBlanks(line.substr(equals + 1))};
}

// The value as it must stand in the file to be read back unchanged: line breaks would end the
// line, so they become blanks; blanks at either end and a pair of matching quotes would be
// removed on reading, so such a value is put in double quotes.
std::string encodeValue(std::string_view value)
{
    std::string text(value);
    std::ranges::replace(text, '\r', ' ');
    std::ranges::replace(text, '\n', ' ');
    // Example: a value with a leading blank is written inside double quotes, and the value 'a'
    // (with its single quotes) is written as "'a'"; value() strips each back to what was given.
    if (!text.empty() && (isSpaceOrTab(text.front()) || isSpaceOrTab(text.back()) || hasMatchingQuotes(text)))
        return '"' + text + '"';
    return text;
}

} // namespace

IniText::IniText(std::string_view bytes, std::string_view newLineEnd)
{
    if (bytes.starts_with(byteOrderMark)) {
        byteOrderMark_ = true;
        bytes.remove_prefix(byteOrderMark.size());
    }
    while (!bytes.empty()) {
        const std::size_t newline = bytes.find('\n');
        if (newline == std::string_view::npos) {
            lines_.push_back({std::string(bytes), ""});
            break;
        }
        // A CR LF end is kept whole as the line's end, so the text never ends in a carriage
        // return.
        const std::size_t textEnd = newline > 0 && bytes[newline - 1] == '\r' ? newline - 1 : newline;
        lines_.push_back(
            {std::string(bytes.substr(0, textEnd)), std::string(bytes.substr(textEnd, newline + 1 - textEnd))});
        if (lineEnd_.empty())
            lineEnd_ = lines_.back().end;
        bytes.remove_prefix(newline + 1);
    }
    // Input without any newline has no line end to copy, so the caller's default is used.
    if (lineEnd_.empty())
        lineEnd_ = newLineEnd;
}

std::optional<IniText::SectionLines> IniText::findSection(std::string_view section) const
{
    for (std::size_t header = 0; header < lines_.size(); ++header) {
        const std::optional<std::string_view> name = headerName(lines_[header].text);
        if (!name || !equalNoCase(*name, section))
            continue;
        std::size_t end = header + 1;
        // Key and comment lines do not end a section; only the next header or the end of the file
        // does.
        while (end < lines_.size() && !headerName(lines_[end].text))
            ++end;
        return SectionLines{header, end};
    }
    return std::nullopt;
}

std::optional<std::size_t> IniText::findKey(const SectionLines& section, std::string_view key) const
{
    for (std::size_t index = section.header + 1; index < section.end; ++index) {
        const std::optional<KeyLine> line = keyLine(lines_[index].text);
        if (line && equalNoCase(line->key, key))
            return index;
    }
    return std::nullopt;
}

std::optional<std::string> IniText::value(std::string_view section, std::string_view key) const
{
    const std::optional<SectionLines> lines = findSection(section);
    if (!lines)
        return std::nullopt;
    const std::optional<std::size_t> index = findKey(*lines, key);
    if (!index)
        return std::nullopt;
    std::string_view text = keyLine(lines_[*index].text)->value;
    // Only one pair is stripped, so a text wrapped in two pairs of single quotes reads with one
    // pair left.
    if (hasMatchingQuotes(text))
        text = text.substr(1, text.size() - 2);
    return std::string(text);
}

void IniText::setValue(std::string_view section, std::string_view key, std::string_view value)
{
    std::string line = std::string(key) + "=" + encodeValue(value);
    std::optional<SectionLines> lines = findSection(section);
    if (!lines) {
        // A new section goes at the end of the file, and its span holds only the header.
        insertLine(lines_.size(), "[" + std::string(section) + "]");
        lines = SectionLines{lines_.size() - 1, lines_.size()};
    }
    if (const std::optional<std::size_t> index = findKey(*lines, key)) {
        // The whole line is replaced and keeps its line end, but the key is now spelt as the
        // caller gave it.
        lines_[*index].text = std::move(line);
        return;
    }
    // After the section's last line that is not blank, so that a blank line before the next
    // section stays where it is.
    std::size_t at = lines->end;
    // Example: header, a=1, a blank line, then the next header; the new key goes between a=1 and
    // the blank line.
    while (at > lines->header + 1 && trimBlanks(lines_[at - 1].text).empty())
        --at;
    insertLine(at, std::move(line));
}

void IniText::insertLine(std::size_t at, std::string text)
{
    // A last line without an end would otherwise run into the inserted one.
    if (at > 0 && lines_[at - 1].end.empty())
        lines_[at - 1].end = lineEnd_;
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), Line{std::move(text), lineEnd_});
}

std::string IniText::bytes() const
{
    std::string result = byteOrderMark_ ? std::string(byteOrderMark) : std::string();
    for (const Line& line : lines_)
        result.append(line.text).append(line.end);
    return result;
}

} // namespace torvane
