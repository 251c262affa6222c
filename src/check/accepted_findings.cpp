/*
 * Reads, searches, extends and writes the project's accepted-findings file. read keeps comment
 * lines verbatim and turns every other line into an entry whose handles are sorted and
 * deduplicated, so find and add compare handle sets by plain equality. text puts the comments back
 * first, then the entries sorted. write hands the file state recorded by read to the atomic
 * writer, so that a file changed in the meantime is refused.
 */
#include "check/accepted_findings.h"

#include <algorithm>
#include <system_error>
#include <tuple>

#include "shell/error.h"
#include "wires/wire_scan.h"

namespace torvane {
namespace {

// The largest accepted-findings file read: a project's list is a few hundred lines.
constexpr std::uintmax_t maxAcceptedFileBytes = 16 * 1024 * 1024;

// Every separator ends a part, so "a,,b" gives three parts, a trailing separator gives an empty
// last part, and an empty text gives one empty part.
std::vector<std::string> split(std::string_view text, char separator)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t k = 0; k <= text.size(); ++k)
        if (k == text.size() || text[k] == separator) {
            parts.emplace_back(text.substr(start, k - start));
            start = k + 1;
        }
    return parts;
}

void normalize(std::vector<std::string>& handles)
{
    std::sort(handles.begin(), handles.end());
    // unique drops only adjacent repeats, so the sort must come first: {"B2","A1","B2"} becomes
    // {"A1","B2"}.
    handles.erase(std::unique(handles.begin(), handles.end()), handles.end());
}

// Tabs and line ends in a reason or a file name would break the line apart.
std::string oneField(std::string text)
{
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\t' || c == '\n' || c == '\r'; }, ' ');
    return text;
}

} // namespace

std::string acceptedEntityName(std::string_view handle, cad::ObjectId id)
{
    return handle.empty() ? "#" + formatObjectIdHex(id) : std::string(handle);
}

std::filesystem::path AcceptedFindings::fileFor(const std::filesystem::path& firstDrawing)
{
    return firstDrawing.parent_path() /
           std::filesystem::path(std::u8string(acceptedFindingsFileName.begin(), acceptedFindingsFileName.end()));
}

AcceptedFindings AcceptedFindings::read(const std::filesystem::path& file)
{
    AcceptedFindings accepted;
    std::error_code error;
    // symlink_status does not follow a link, so a dangling link still counts as present; a failed
    // status check leaves the status unknown, and the file is then treated as missing.
    if (!std::filesystem::exists(std::filesystem::symlink_status(file, error)))
        return accepted;
    FileState state;
    const std::string text = readRegularFile(file, maxAcceptedFileBytes, &state);
    accepted.readState_ = state;
    std::size_t number = 0;
    for (std::string line : split(text, '\n')) {
        // Counting starts at 1 and includes blank and comment lines, so an error names the line as
        // an editor shows it.
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Blank lines are dropped; comment lines keep their order and are written back ahead of
        // the entries by text.
        if (line.empty() || line.front() == '#') {
            if (!line.empty())
                accepted.comments_.push_back(line);
            continue;
        }
        const std::vector<std::string> fields = split(line, '\t');
        const std::optional<FindingKind> kind = fields.empty() ? std::nullopt : findingKindNamed(fields[0]);
        // A line needs exactly four fields, a known kind, and a drawing and handles that are not
        // empty; the reason may be empty.
        if (fields.size() != 4 || !kind || fields[1].empty() || fields[2].empty())
            throw IoError(UserText(USER_TEXT("torvane", "%1:%2: not an accepted finding (kind, drawing, handles and "
                                                        "reason, separated by tabs)"),
                                   pathToUtf8(file), number));
        std::vector<std::string> handles = split(fields[2], ',');
        normalize(handles);
        accepted.entries_.push_back({*kind, fields[1], std::move(handles), fields[3]});
    }
    return accepted;
}

const AcceptedFinding* AcceptedFindings::find(FindingKind kind, std::string_view drawing,
                                              std::vector<std::string> handles) const
{
    normalize(handles);
    const auto it = std::find_if(entries_.begin(), entries_.end(), [&](const AcceptedFinding& a) {
        return a.kind == kind && a.drawing == drawing && a.handles == handles;
    });
    return it == entries_.end() ? nullptr : &*it;
}

bool AcceptedFindings::add(FindingKind kind, std::string drawing, std::vector<std::string> handles, std::string reason)
{
    drawing = oneField(std::move(drawing));
    // The drawing is cleaned before the lookup, so a name with a tab matches the entry it would be
    // stored as; reasons are never compared.
    if (find(kind, drawing, handles))
        return false;
    normalize(handles);
    entries_.push_back({kind, std::move(drawing), std::move(handles), oneField(std::move(reason))});
    return true;
}

std::string AcceptedFindings::text() const
{
    std::vector<const AcceptedFinding*> sorted;
    for (const AcceptedFinding& a : entries_)
        sorted.push_back(&a);
    std::sort(sorted.begin(), sorted.end(), [](const AcceptedFinding* a, const AcceptedFinding* b) {
        return std::tuple(a->drawing, findingKindName(a->kind), a->handles) <
               std::tuple(b->drawing, findingKindName(b->kind), b->handles);
    });
    std::string out;
    // A file without comments gets one header line, which is read back as a comment next time and
    // so not added again.
    if (comments_.empty())
        out += "# Findings of the drawing check accepted on purpose: kind, drawing, entity handles, reason "
               "(separated by tabs).\n";
    for (const std::string& c : comments_)
        out += c + "\n";
    for (const AcceptedFinding* a : sorted) {
        std::string handles;
        for (const std::string& h : a->handles)
            handles += (handles.empty() ? "" : ",") + h;
        out += std::string(findingKindName(a->kind)) + "\t" + a->drawing + "\t" + handles + "\t" + a->reason + "\n";
    }
    return out;
}

Warnings AcceptedFindings::write(const std::filesystem::path& file) const
{
    const std::string bytes = text();
    AtomicWriteOptions options;
    options.keepBackup = true;
    options.expected = readState_;
    options.newBytes = bytes.size();
    // Without a recorded state there is nothing for the writer to compare against, so the
    // existence check below does the guarding.
    if (!readState_) {
        // There was none when it was read: one that appeared meanwhile is another program's.
        std::error_code error;
        if (std::filesystem::exists(std::filesystem::symlink_status(file, error)))
            throw StaleFileError(
                UserText(USER_TEXT("torvane", "%1: was created by another program since it was read; nothing written"),
                         pathToUtf8(file)));
    }
    return writeFileAtomically(file, bytes, options);
}

} // namespace torvane
