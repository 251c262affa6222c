/*
 * Saves several drawings of the embedded engine as one batch. prepare hands each drawing's path
 * and a save-preparing callback to prepareDrawingSaves, and saveDrawings reads the replacements it
 * returns by the same index as the drawings. checkDrawingSaves runs only that step and discards
 * its result. saveDrawings then finishes each replacement in order and stops at the first failure.
 */
#include "engine/drawing_saves.h"

#include "dxf/drawing.h"
#include "shell/atomic_file.h"
#include "shell/error.h"
#include "shell/file_checks.h"

namespace torvane::engine {
namespace {

std::vector<FileReplacement> prepare(EmbeddedApplication& app, const std::vector<DrawingSave>& drawings,
                                     bool overwriteReadOnly, const UserText& readOnlyHint)
{
    std::vector<DrawingToSave> toSave;
    toSave.reserve(drawings.size());
    for (const DrawingSave& d : drawings)
        toSave.push_back({pathToUtf8(app.drawing(d.document).path()), [&app, d, &readOnlyHint](bool force) {
                              return *app.prepareSave(d.document, force, d.replaceChanged, readOnlyHint);
                          }});
    return prepareDrawingSaves(toSave, overwriteReadOnly);
}

} // namespace

std::vector<DrawingSave> modifiedDrawings(const EmbeddedApplication& app, const std::vector<int>& documents)
{
    std::vector<DrawingSave> modified;
    for (const int index : documents)
        if (app.drawing(index).modified())
            modified.push_back({index, false});
    return modified;
}

void checkDrawingSaves(EmbeddedApplication& app, const std::vector<DrawingSave>& drawings, bool overwriteReadOnly,
                       const UserText& readOnlyHint)
{
    prepare(app, drawings, overwriteReadOnly, readOnlyHint);
}

DrawingSaveReport saveDrawings(EmbeddedApplication& app, const std::vector<DrawingSave>& drawings,
                               bool overwriteReadOnly, const UserText& readOnlyHint)
{
    std::vector<FileReplacement> replacements = prepare(app, drawings, overwriteReadOnly, readOnlyHint);
    DrawingSaveReport report;
    for (std::size_t i = 0; i < drawings.size(); ++i) {
        try {
            // replacements[i] belongs to drawings[i], and each finishSave starts only after every
            // earlier one returned.
            Warnings warnings = app.finishSave(drawings[i].document, replacements[i]);
            report.written.push_back({drawings[i].document, replacements[i].backupPath(), std::move(warnings)});
        } catch (const std::exception& e) {
            // An Error supplies its own translatable text; any other exception is reported with
            // its message verbatim.
            const auto* error = dynamic_cast<const Error*>(&e);
            report.error = e.what();
            report.errorText = error ? error->userText() : UserText::verbatim(e.what());
            // The failing drawing and every later one are listed, and the loop ends, so nothing
            // after a failure is attempted.
            for (std::size_t k = i; k < drawings.size(); ++k)
                report.notWritten.push_back(drawings[k].document);
            break;
        }
    }
    return report;
}

} // namespace torvane::engine
