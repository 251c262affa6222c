#include "wires/trace_state.h"

#include <algorithm>

namespace torvane {

void TraceState::AddNetLine(cad::ObjectId id)
{
    if (netLineIds_.size() != NetLines.size()) {
        // NetLines was changed directly; rebuild the side index from the list.
        netLineIds_.clear();
        for (const LineCheck& l : NetLines)
            netLineIds_.insert(l.LineId);
    }
    if (netLineIds_.insert(id).second)
        NetLines.push_back({id, false});
}

void TraceState::AddNetMark(cad::ObjectId id)
{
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
    netLineIds_.clear();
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
