#include "wires/trace_state.h"

#include <algorithm>

namespace torvane {

namespace {

// Below this many entries a list is searched directly; its side index is made only beyond.
constexpr std::size_t smallList = 24;

}  // namespace

void TraceState::AddNetLine(cad::ObjectId id)
{
    if (NetLines.size() < smallList) {
        if (std::none_of(NetLines.begin(), NetLines.end(), [id](const LineCheck& l) { return l.LineId == id; }))
            NetLines.push_back({id, false});
        return;
    }
    if (netLineIds_.size() != NetLines.size()) {
        // Made on the first large list, or NetLines was changed directly: made anew from the list.
        netLineIds_.clear();
        for (const LineCheck& l : NetLines)
            netLineIds_.insert(l.LineId);
    }
    if (netLineIds_.insert(id).second)
        NetLines.push_back({id, false});
}

void TraceState::AddNetMark(cad::ObjectId id)
{
    if (NetMarks.size() < smallList) {
        if (std::find(NetMarks.begin(), NetMarks.end(), id) == NetMarks.end())
            NetMarks.push_back(id);
        return;
    }
    if (netMarkIds_.size() != NetMarks.size()) {
        netMarkIds_.clear();
        netMarkIds_.insert(NetMarks.begin(), NetMarks.end());
    }
    if (netMarkIds_.insert(id).second)
        NetMarks.push_back(id);
}

void TraceState::AddNetSenban(const std::string& text)
{
    if (std::find(NetSenbans.begin(), NetSenbans.end(), text) == NetSenbans.end())
        NetSenbans.push_back(text);
}

void TraceState::ClearNetLists()
{
    NetLines.clear();
    NetMarks.clear();
    NetSenbans.clear();
    NetSenbanIds.clear();
    // Only when they hold something: clearing empties the whole bucket array, which stays as
    // large as the largest net made it.
    if (!netLineIds_.empty())
        netLineIds_.clear();
    if (!netMarkIds_.empty())
        netMarkIds_.clear();
}

void TraceState::setScanLines(std::vector<LineCheck> lines)
{
    scanLines_ = std::move(lines);
    firstScanLine_.clear();
    firstScanLine_.reserve(scanLines_.size());
    for (std::size_t i = 0; i < scanLines_.size(); ++i)
        firstScanLine_.emplace_back(scanLines_[i].LineId, i);
    // A set lists its members in drawing order, so the ids usually come sorted already.
    const auto byId = [](const auto& a, const auto& b) { return a.first < b.first; };
    if (!std::is_sorted(firstScanLine_.begin(), firstScanLine_.end(), byId))
        std::stable_sort(firstScanLine_.begin(), firstScanLine_.end(), byId);
    // Of equal ids the first index stays (the sort is stable).
    const auto sameId = [](const auto& a, const auto& b) { return a.first == b.first; };
    firstScanLine_.erase(std::unique(firstScanLine_.begin(), firstScanLine_.end(), sameId), firstScanLine_.end());
}

void TraceState::clearScanLines()
{
    scanLines_.clear();
    firstScanLine_.clear();
}

void TraceState::MarkNetLinesDone()
{
    for (const LineCheck& line : NetLines) {
        const auto it = std::lower_bound(firstScanLine_.begin(), firstScanLine_.end(), line.LineId,
                                         [](const auto& entry, cad::ObjectId id) { return entry.first < id; });
        if (it != firstScanLine_.end() && it->first == line.LineId)
            scanLines_[it->second].Checked = true;
    }
}

}  // namespace torvane
