// The row sort of a grid: the order the lists are sorted in before equal keys are merged.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "shell/text_grid.h"

namespace torvane {

// Sorts the data rows (1 .. rowCount-1) by the texts of one or two key columns (-1: unused),
// compared by UTF-16 code units, with the exchange order the merge of equal keys relies on.
// The order the row sort gives a list of keys: entry k of the result is the index of the key
// that comes k-th. The lists sort their typed entries by it.
std::vector<std::size_t> exchangeSortOrder(const std::vector<std::string>& keys);

void sortGridRows(TextGrid& grid, int firstKeyColumn, int secondKeyColumn);

} // namespace torvane
