// Orders and searches of the lists as the user asks for them: natural order of cell texts
// ("3" < "5" < "11" < "100"), and the row a search text names.
#pragma once

#include <string_view>

#include "shell/text_grid.h"

namespace torvane::app {

// Natural order: runs of ASCII digits compare by their value, everything else character by
// character regardless of case. Texts equal that way fall back to compareTextNoCase, so the
// order is total. <0, 0, >0.
int compareNatural(std::string_view a, std::string_view b);

// The first wire-list row after `afterRow` (wrapping round) whose wire number, sheet or "No."
// holds the text as one of its entries, ignoring case; failing that, the first whose wire number
// contains it. 0 when no row does or the text is blank.
int findWireListRow(const TextGrid& wireList, std::string_view text, int afterRow);

} // namespace torvane::app
