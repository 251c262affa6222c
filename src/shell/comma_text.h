// How a grid cell that holds a list is split into entries and joined again.
//
// Split: entries end at commas and, outside double quotes, also at blanks and control
// characters; a part in double quotes is one entry without its quotes (a doubled quote inside
// stands for one quote). Join: the entries with "," between them and nothing else.
//
// The split in detail (the string-list comma text of the GUI toolkit the lists were first kept
// in, whose cells users still paste in):
// - "Blank" is every byte from 0x01 to 0x20; the text ends at its first NUL byte. Other
//   characters, U+3000 IDEOGRAPHIC SPACE included, belong to the entries.
// - Blanks before the first entry and after every entry are skipped; an empty or all-blank
//   text has no entries.
// - An entry that starts with '"' runs to the next lone '"' ("" inside stands for one quote)
//   or, when none follows, to the end of the text. Text right after its closing quote starts
//   the next entry: "\"a\"b" gives a, b.
// - Any other entry runs to the next comma or blank; a quote inside it is kept: a"b.
// - A comma ends the entry before it, and the blanks after it are skipped. Two commas with
//   only blanks between them enclose an empty entry: "a,,b" gives a, "", b; ",a" gives "", a.
// - A comma that is the very last byte adds a final empty entry ("a," gives a, ""), while a
//   comma followed by blanks alone adds none ("a, " gives a).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace torvane {

std::vector<std::string> splitCommaText(std::string_view text);
std::string joinCommaText(const std::vector<std::string>& entries);

} // namespace torvane
