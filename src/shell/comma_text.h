// How a grid cell that holds a list is split into entries and joined again.
//
// Split: entries end at commas and, outside double quotes, also at blanks and control
// characters; a part in double quotes is one entry without its quotes (a doubled quote inside
// stands for one quote). Join: the entries with "," between them and nothing else.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace torvane {

std::vector<std::string> splitCommaText(std::string_view text);
std::string joinCommaText(const std::vector<std::string>& entries);

}  // namespace torvane
