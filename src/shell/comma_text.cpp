/*
 * Splits a cell's list text into entries in one left-to-right scan, handing an entry that opens
 * with a quote to quotedEntry and cutting any other entry at the next comma or blank, and joins
 * entries back with bare commas. Both functions are independent and keep no state between calls.
 */
#include "shell/comma_text.h"

namespace torvane {

namespace {

bool isBlank(char c) noexcept
{
    // The cast keeps bytes 0x80 and above, such as UTF-8 lead and continuation bytes, out of the
    // blanks; NUL never reaches this test, because splitCommaText cuts the text at it first.
    return static_cast<unsigned char>(c) <= ' ';
}

// The entry in double quotes that starts at `pos` (on the opening quote); moves `pos` past the
// closing quote, or to the end when there is none.
std::string quotedEntry(std::string_view text, std::size_t& pos)
{
    std::string entry;
    ++pos;
    while (pos < text.size()) {
        const std::size_t quote = text.find('"', pos);
        if (quote == std::string_view::npos) {
            break;
        }
        entry.append(text.substr(pos, quote - pos));
        // A quote followed by a second quote stands for one quote, and the scan resumes after
        // both, so "a""b" in quotes gives a"b.
        if (quote + 1 < text.size() && text[quote + 1] == '"') {
            entry += '"';
            pos = quote + 2;
        } else {
            pos = quote + 1;
            return entry;
        }
    }
    // Reached only without a closing quote: the rest of the text is the entry, so a text of "ab
    // with no closing quote gives ab.
    entry.append(text.substr(pos));
    pos = text.size();
    return entry;
}

} // namespace

std::vector<std::string> splitCommaText(std::string_view text)
{
    // Everything from the first NUL byte on is dropped; with no NUL, find gives npos and substr
    // keeps the whole text.
    text = text.substr(0, text.find('\0'));
    std::vector<std::string> entries;
    std::size_t pos = 0;
    auto skipBlanks = [&] {
        while (pos < text.size() && isBlank(text[pos])) {
            ++pos;
        }
    };
    skipBlanks();
    while (pos < text.size()) {
        if (text[pos] == '"') {
            entries.push_back(quotedEntry(text, pos));
        } else {
            const std::size_t start = pos;
            while (pos < text.size() && !isBlank(text[pos]) && text[pos] != ',') {
                ++pos;
            }
            entries.emplace_back(text.substr(start, pos - start));
        }
        skipBlanks();
        if (pos < text.size() && text[pos] == ',') {
            ++pos;
            // Only a comma that is the last byte adds the empty entry here; when blanks follow it,
            // skipBlanks below runs to the end and the loop stops without one.
            if (pos == text.size()) {
                entries.emplace_back();
            }
            skipBlanks();
        }
    }
    return entries;
}

// No quoting is added, so an entry holding a comma, blank or leading quote is split differently
// when read back.
std::string joinCommaText(const std::vector<std::string>& entries)
{
    std::string text;
    for (std::size_t k = 0; k < entries.size(); ++k) {
        if (k > 0) {
            text += ',';
        }
        text += entries[k];
    }
    return text;
}

} // namespace torvane
