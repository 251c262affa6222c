#include "commands/csv_export.h"

namespace torvane {

CsvExportResult exportCsv(Host& host, int dataRows, const std::string& utf8Text, const CsvExportOptions& options)
{
    CsvExportResult result;
    if (dataRows < 2) {
        result.tooFewRows = true;
        return result;
    }
    if (options.file) {
        writeCsvFile(*options.file, utf8Text, options.encoding);
        result.written = options.file;
        return result;
    }
    result.written = saveCsvWithDialog(host, utf8Text, options.encoding);
    if (!result.written)
        result.end = CommandEnd::Cancelled;
    return result;
}

} // namespace torvane
