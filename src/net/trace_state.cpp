#include "net/trace_state.h"

#include <algorithm>

namespace torvane {

namespace {

// Below this many entries a list is searched directly; its side index is made only beyond.
constexpr std::size_t smallList = 24;

} // namespace

void TraceState::addNetLine(cad::ObjectId id)
{
    if (netLines.size() < smallList) {
        if (std::none_of(netLines.begin(), netLines.end(), [id](const CheckedLine& l) { return l.lineId == id; }))
            netLines.push_back({id, false});
        return;
    }
    if (netLineIds_.size() != netLines.size()) {
        // Made on the first large list, or netLines was changed directly: made anew from the list.
        netLineIds_.clear();
        for (const CheckedLine& l : netLines)
            netLineIds_.insert(l.lineId);
    }
    if (netLineIds_.insert(id).second)
        netLines.push_back({id, false});
}

void TraceState::addNetMark(cad::ObjectId id)
{
    if (netMarks.size() < smallList) {
        if (std::find(netMarks.begin(), netMarks.end(), id) == netMarks.end())
            netMarks.push_back(id);
        return;
    }
    if (netMarkIds_.size() != netMarks.size()) {
        netMarkIds_.clear();
        netMarkIds_.insert(netMarks.begin(), netMarks.end());
    }
    if (netMarkIds_.insert(id).second)
        netMarks.push_back(id);
}

void TraceState::addNetWireNumber(const std::string& text)
{
    if (std::find(netWireNumbers.begin(), netWireNumbers.end(), text) == netWireNumbers.end())
        netWireNumbers.push_back(text);
}

void TraceState::clearNetLists()
{
    netLines.clear();
    netMarks.clear();
    netWireNumbers.clear();
    netWireNumberBlocks.clear();
    // Only when they hold something: clearing empties the whole bucket array, which stays as
    // large as the largest net made it.
    if (!netLineIds_.empty())
        netLineIds_.clear();
    if (!netMarkIds_.empty())
        netMarkIds_.clear();
}

void TraceState::setScanLines(std::vector<CheckedLine> lines)
{
    scanLines_ = std::move(lines);
    firstScanLine_.clear();
    firstScanLine_.reserve(scanLines_.size());
    for (std::size_t i = 0; i < scanLines_.size(); ++i)
        firstScanLine_.emplace_back(scanLines_[i].lineId, i);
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

void TraceState::markNetLinesDone()
{
    for (const CheckedLine& line : netLines) {
        const auto it = std::lower_bound(firstScanLine_.begin(), firstScanLine_.end(), line.lineId,
                                         [](const auto& entry, cad::ObjectId id) { return entry.first < id; });
        if (it != firstScanLine_.end() && it->first == line.lineId)
            scanLines_[it->second].checked = true;
    }
}

} // namespace torvane
