// The drawing check: the faults of a schematic that make the lists differ from what the drawing
// seems to say. Each kind of finding stands for one way the net trace, the wire-number lookup,
// the terminal list or the relay tally reads a drawing otherwise than its designer drew it; the
// check asks the drawings the same queries, with the same tolerances, and reports where the
// answer and the drawing part ways.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "cad/cad.h"
#include "cad/connection.h"
#include "check/accepted_findings.h"
#include "check/check_settings.h"
#include "check/finding_kind.h"
#include "commands/command_outcome.h"
#include "settings/settings.h"
#include "shell/host.h"

namespace torvane {

struct Finding {
    FindingKind kind = FindingKind::NearMiss;
    Severity severity = Severity::Warning;
    std::int32_t document = 0; // index in the document collection
    std::string documentName;
    cad::Point point;                    // where to look
    std::vector<cad::ObjectId> entities; // the entities involved, the one at the point first
    std::string message;                 // one line, English: text.text()
    UserText text;                       // the same, translatable

    friend bool operator==(const Finding&, const Finding&) = default;
};

struct DrawingCheckResult {
    // Stopped: the findings of the drawings checked before the stop request.
    CommandEnd end = CommandEnd::Done;
    int documentsChecked = 0;
    // By document, then kind, then place (top to bottom, left to right).
    std::vector<Finding> findings;

    bool hasErrors() const;
};

// Findings of one kind and severity: how many are shown and how many of them were accepted.
struct FindingCount {
    FindingKind kind = FindingKind::NearMiss;
    Severity severity = Severity::Warning;
    int count = 0;
    int accepted = 0;

    friend bool operator==(const FindingCount&, const FindingCount&) = default;
};

// The counts by kind (in kind order), then severity (errors first), of the findings; accepted
// runs beside them (empty: none accepted).
std::vector<FindingCount> countFindings(const std::vector<Finding>& findings,
                                        const std::vector<const AcceptedFinding*>& accepted);

// For each finding, its line of the accepted findings, or nullptr. handleOf names an entity of a
// document as the file's lines do, drawingOf a document by its file name.
std::vector<const AcceptedFinding*>
acceptedEntries(const std::vector<Finding>& findings, const AcceptedFindings& accepted,
                const std::function<std::string(std::int32_t document, cad::ObjectId id)>& handleOf,
                const std::function<std::string(std::int32_t document)>& drawingOf);

// Checks every open drawing. Reads only: nothing in the drawings changes (the named selection
// sets it uses are deleted again, and the layer "TITLE" keeps its lock). Each finding gets the
// severity the settings give its kind; the kinds they turn off are not reported. There is no
// confirmation question; the stop request (keepRunning) ends the check between steps, with the
// findings so far. CAD errors propagate.
DrawingCheckResult checkDrawings(CadConnector& connector, const Settings& settings, const CheckSettings& checkSettings,
                                 Host& host);

} // namespace torvane
