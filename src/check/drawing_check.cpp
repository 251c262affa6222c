/*
 * Names the finding kinds and severities, tallies findings for display, pairs findings with
 * accepted entries, and runs the check over every open drawing. checkDrawings connects through the
 * prelude and then takes the documents in collection order. For each one it gathers the drawing
 * and runs the per-drawing judgments, which all add to one shared finding list, and it collects
 * the drawing's relay blocks. After the loop, the relay judgment runs across all drawings, the
 * settings' severity rules filter and re-grade the findings, and the list is sorted. The stop
 * request is looked at before each drawing and between the judgment groups.
 */
#include "check/drawing_check.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "check/check_model.h"
#include "commands/connection_prelude.h"

namespace torvane {

std::string_view findingKindName(FindingKind kind)
{
    switch (kind) {
    case FindingKind::NearMiss:
        return "near-miss";
    case FindingKind::TJoint:
        return "t-joint";
    case FindingKind::JunctionWithoutMark:
        return "junction-without-mark";
    case FindingKind::MarkFewEnds:
        return "mark-few-ends";
    case FindingKind::DanglingEnd:
        return "dangling-end";
    case FindingKind::NetCutShort:
        return "net-cut-short";
    case FindingKind::NumberOnNoNet:
        return "number-on-no-net";
    case FindingKind::NetTwoNumbers:
        return "net-two-numbers";
    case FindingKind::NumberOnSeparateNets:
        return "number-on-separate-nets";
    case FindingKind::TerminalNumberTwice:
        return "terminal-number-twice";
    case FindingKind::TerminalWithoutNumber:
        return "terminal-without-number";
    case FindingKind::ContactWithoutCoil:
        return "contact-without-coil";
    case FindingKind::CoilNameTwice:
        return "coil-name-twice";
    case FindingKind::LineOutsideLimits:
        return "line-outside-limits";
    case FindingKind::NetOutsideLimits:
        return "net-outside-limits";
    case FindingKind::NetWithoutNumber:
        return "net-without-number";
    case FindingKind::LooksLikeWiring:
        return "looks-like-wiring";
    case FindingKind::ContactNotTallied:
        return "contact-not-tallied";
    }
    // Reached only for a value outside the enumerators, since each enumerator has its own case.
    return "?";
}

std::optional<FindingKind> findingKindNamed(std::string_view name)
{
    // Linear search with an exact, case-sensitive comparison against each kind's name; a name no
    // kind has gives nullopt.
    for (FindingKind kind : allFindingKinds)
        if (findingKindName(kind) == name)
            return kind;
    return std::nullopt;
}

std::string_view severityName(Severity severity)
{
    // Any severity other than Error is named "warning".
    return severity == Severity::Error ? "error" : "warning";
}

bool DrawingCheckResult::hasErrors() const
{
    return std::any_of(findings.begin(), findings.end(),
                       [](const Finding& f) { return f.severity == Severity::Error; });
}

std::vector<FindingCount> countFindings(const std::vector<Finding>& findings,
                                        const std::vector<const AcceptedFinding*>& accepted)
{
    // The key puts 0 for errors and 1 for warnings, so the map orders by kind (enum order) and
    // then errors before warnings. Example: two NearMiss warnings and one TJoint error give
    // [NearMiss warning ×2, TJoint error ×1].
    std::map<std::pair<FindingKind, int>, FindingCount> counts;
    for (std::size_t k = 0; k < findings.size(); ++k) {
        const Finding& f = findings[k];
        FindingCount& c = counts[{f.kind, f.severity == Severity::Error ? 0 : 1}];
        c.kind = f.kind;
        c.severity = f.severity;
        ++c.count;
        // accepted runs beside findings by index; a finding past its end, or with a nullptr entry,
        // counts as not accepted.
        c.accepted += k < accepted.size() && accepted[k] ? 1 : 0;
    }
    std::vector<FindingCount> out;
    for (const auto& [key, count] : counts)
        out.push_back(count);
    return out;
}

std::vector<const AcceptedFinding*>
acceptedEntries(const std::vector<Finding>& findings, const AcceptedFindings& accepted,
                const std::function<std::string(std::int32_t document, cad::ObjectId id)>& handleOf,
                const std::function<std::string(std::int32_t document)>& drawingOf)
{
    std::vector<const AcceptedFinding*> out;
    out.reserve(findings.size());
    for (const Finding& f : findings) {
        // With no accepted entries, every finding gets nullptr without calling handleOf or
        // drawingOf. The output always keeps one slot per finding, in the findings' order.
        if (accepted.entries().empty()) {
            out.push_back(nullptr);
            continue;
        }
        std::vector<std::string> handles;
        // Handles follow the finding's entity order, with the entity at the point first.
        for (cad::ObjectId id : f.entities)
            handles.push_back(handleOf(f.document, id));
        out.push_back(accepted.find(f.kind, drawingOf(f.document), std::move(handles)));
    }
    return out;
}

DrawingCheckResult checkDrawings(CadConnector& connector, const Settings& settings, const CheckSettings& checkSettings,
                                 Host& host)
{
    DrawingCheckResult result;
    // A null application means the connection failed; the prelude has already set result.end, and
    // there are no findings.
    cad::Application* app = runConnectionPrelude(connector, host, std::nullopt, result.end);
    if (!app)
        return result;
    // Resets the stop request so that an earlier stop does not end this check at once.
    host.keepRunning = true;

    check::FindingList findings;
    std::vector<check::RelayBlock> relays;
    std::vector<std::string> names;
    std::unique_ptr<cad::Documents> documents = app->documents();
    const int count = documents->count();
    host.setProgressMaximum(count);
    for (int i = 0; i < count; ++i) {
        // Lets a pending stop request arrive before the next drawing is read.
        host.pumpMessages();
        if (!host.keepRunning)
            break;
        std::unique_ptr<cad::Document> document = documents->item(i);
        check::CheckedDocument checked(*document, i, settings, checkSettings, host);
        // Pushed for each drawing reached, so names[i] stays the name of document i, the index
        // that judgeRelays looks up.
        names.push_back(checked.name());
        // A failed gather ends the whole check; this drawing is not counted.
        if (!checked.gather())
            break;
        // Taken before the judgments because the line-end and tally judgments both receive this
        // drawing's relay blocks.
        std::vector<check::RelayBlock> documentRelays = checked.relayBlocks();
        checked.judgeLookAlikes(findings);
        checked.judgeLineEnds(documentRelays, findings);
        // On a stop, the findings already added stay, but this drawing's relays are dropped and it
        // is not counted.
        if (checked.stopped())
            break;
        checked.judgeMarks(findings);
        checked.judgeCutShortNets(findings);
        checked.judgeLimits(findings);
        checked.judgeWireNumbers(findings);
        checked.judgeTerminals(findings);
        checked.judgeNetsWithoutNumber(findings);
        checked.judgeUntalliedContacts(documentRelays, findings);
        if (checked.stopped())
            break;
        // Kept for the findings across the drawings, which name them as lists do.
        for (check::RelayBlock& relay : documentRelays)
            relay.id = document->listedId(relay.id);
        relays.insert(relays.end(), documentRelays.begin(), documentRelays.end());
        ++result.documentsChecked;
        host.stepProgress();
    }
    // The relay findings need every drawing: a coil may stand in another one.
    if (host.keepRunning)
        check::judgeRelays(relays, names, findings);
    host.setProgressPosition(0);

    // take() hands over the collected findings. Kinds ruled Off are dropped, Error and Warning
    // overwrite the severity, and AsFound keeps the judge's own.
    for (Finding& f : findings.take()) {
        switch (checkSettings.severityOf(f.kind)) {
        case SeverityRule::Off:
            continue;
        case SeverityRule::Error:
            f.severity = Severity::Error;
            break;
        case SeverityRule::Warning:
            f.severity = Severity::Warning;
            break;
        case SeverityRule::AsFound:
            break;
        }
        result.findings.push_back(std::move(f));
    }
    // Orders by document index, then kind in enum order, then y descending (top first), then x
    // ascending. Because the sort is stable, ties keep the order in which they were added.
    std::stable_sort(result.findings.begin(), result.findings.end(), [](const Finding& a, const Finding& b) {
        return std::tuple(a.document, a.kind, -a.point.y, a.point.x) <
               std::tuple(b.document, b.kind, -b.point.y, b.point.x);
    });
    // The end follows keepRunning alone, whichever break left the loop.
    result.end = host.keepRunning ? CommandEnd::Done : CommandEnd::Stopped;
    return result;
}

} // namespace torvane
