// The findings a designer has accepted, kept in a plain text file beside the drawings (one per
// project), one line per finding, sorted, so that it reads well in a diff:
//
//     # comment
//     KIND<TAB>DRAWING<TAB>HANDLE,HANDLE,...<TAB>REASON
//
// KIND as findingKindName gives it, DRAWING the drawing's file name (without its folder), the
// handles of the finding's entities in ascending order. A finding is accepted when its kind, its
// drawing's file name and the set of its entities' handles match a line: unrelated edits keep
// handles, so an accepted finding stays accepted.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cad/cad.h"
#include "check/finding_kind.h"
#include "shell/atomic_file.h"

namespace torvane {

inline constexpr std::string_view acceptedFindingsFileName = "torvane-accepted.txt";

// How the file names an entity: its handle, or "#" and its object id (eight hexadecimal digits)
// in a drawing without handles, as torvane-cli check prints it.
std::string acceptedEntityName(std::string_view handle, cad::ObjectId id);

struct AcceptedFinding {
    FindingKind kind = FindingKind::NearMiss;
    std::string drawing;              // file name
    std::vector<std::string> handles; // ascending, distinct
    std::string reason;

    friend bool operator==(const AcceptedFinding&, const AcceptedFinding&) = default;
};

class AcceptedFindings {
public:
    // The file beside the first of the drawings.
    static std::filesystem::path fileFor(const std::filesystem::path& firstDrawing);
    // Reads the file; a missing one holds nothing. Throws IoError naming the file, and the line
    // for a line that is no accepted finding.
    static AcceptedFindings read(const std::filesystem::path& file);

    // The accepted finding of that kind, drawing and entities (in any order); nullptr if none.
    const AcceptedFinding* find(FindingKind kind, std::string_view drawing, std::vector<std::string> handles) const;
    // Adds the finding with its reason; false when it was accepted already (its reason stays).
    bool add(FindingKind kind, std::string drawing, std::vector<std::string> handles, std::string reason);
    const std::vector<AcceptedFinding>& entries() const noexcept { return entries_; }

    // The file's text: its comment lines first, then one line per finding, sorted.
    std::string text() const;
    // Writes the file atomically, the previous one kept as ".bak"; refused (StaleFileError) when
    // the file changed since it was read. Returns the write's warnings.
    Warnings write(const std::filesystem::path& file) const;

private:
    std::vector<std::string> comments_;
    std::vector<AcceptedFinding> entries_;
    std::optional<FileState> readState_; // nullopt: there was no file
};

} // namespace torvane
