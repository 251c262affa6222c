/*
 * Builds the tube-marker CSV text and its encoding warnings from the wire list grid, then hands
 * both to exportCsv together with the count of data rows.
 */
#include "wires/tube_marker_csv.h"

#include "commands/list_layouts.h"

namespace torvane {

bool isMarkerCount(std::string_view text)
{
    // Only ASCII digits pass: "007" passes, while "", "+3" and "-1" do not.
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

std::string tubeMarkerCsvText(const TextGrid& grid)
{
    std::string text;
    // Row 0 is the header and is skipped. Wire number A12 with count 3 gives A12,,,3 followed by
    // CR LF.
    for (int r = 1; r < grid.rowCount(); ++r) {
        text += grid.cell(r, WireNumber);
        text += ",,,";
        text += grid.cell(r, WireLabelCount);
        text += "\r\n";
    }
    return text;
}

Warnings tubeMarkerCsvWarnings(const TextGrid& grid, CsvEncoding encoding)
{
    CsvTextCheck check(encoding);
    for (int r = 1; r < grid.rowCount(); ++r)
        check.check(r, USER_TEXT("torvane", "row %1: wire number %2 %3"), grid.cell(r, WireNumber));
    return check.take();
}

CsvExportResult exportTubeMarkerCsv(Host& host, const TextGrid& grid, const CsvExportOptions& options)
{
    return exportCsv(host, grid.rowCount() - 1, tubeMarkerCsvText(grid), options,
                     tubeMarkerCsvWarnings(grid, options.encoding));
}

} // namespace torvane
