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

CsvExportResult exportTubeMarkerCsv(Host& host, const TextGrid& grid, const CsvExportOptions& options)
{
    CsvTextCheck check(options.encoding);
    for (int r = 1; r < grid.rowCount(); ++r)
        check.check(r, "wire number", grid.cell(r, WireNumber));
    return exportCsv(host, grid.rowCount() - 1, tubeMarkerCsvText(grid), options, check.take());
}

} // namespace torvane
