#include "wires/tube_marker_csv.h"

#include "shell/grid_layouts.h"

namespace torvane {

std::string tubeMarkerCsvText(const TextGrid& grid)
{
    std::string text;
    for (int r = 1; r < grid.rowCount(); ++r) {
        text += grid.cell(r, WireNumber);
        text += ",,,";
        text += grid.cell(r, WireLabelCount);
        text += "\r\n";
    }
    return text;
}

std::optional<std::filesystem::path> saveTubeMarkerCsv(Host& host, const TextGrid& grid, CsvEncoding encoding)
{
    if (grid.rowCount() <= 2)
        return std::nullopt;
    return saveCsvWithDialog(host, tubeMarkerCsvText(grid), encoding);
}

}  // namespace torvane
