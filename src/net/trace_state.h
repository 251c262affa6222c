// The trace state: the lists one run of a command fills while it traces wire nets and looks up
// their numbers. A command owns one for its run, so two runs can never share it.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "cad/cad.h"
#include "shell/large_memory.h"

namespace torvane {

struct CheckedLine {
    cad::ObjectId lineId = 0;
    bool checked = false;
};

// The block that gave a net its wire number, and the index of the document it is in.
struct WireNumberBlock {
    cad::ObjectId objectId = 0;
    std::int32_t documentIndex = 0;
};

class TraceState {
public:
    // The wiring lines of the net being traced: order found, start line first, no id twice.
    std::vector<CheckedLine> netLines;
    // Junction marks met by the net: order found, no id twice.
    std::vector<cad::ObjectId> netMarks;
    // Distinct wire-number texts of the net, in the order found.
    std::vector<std::string> netWireNumbers;
    // The blocks that gave those texts, in the order found (may repeat).
    std::vector<WireNumberBlock> netWireNumberBlocks;

    // Appends {id, false} unless the line is in netLines already.
    void addNetLine(cad::ObjectId id);
    // Appends the mark unless it is in netMarks already.
    void addNetMark(cad::ObjectId id);
    // Appends the text unless an equal text (case-sensitive) is there.
    void addNetWireNumber(const std::string& text);
    // Empties netLines, netMarks, netWireNumbers and netWireNumberBlocks.
    void clearNetLists();

    // The candidate start lines of the running scan.
    const std::vector<CheckedLine>& scanLines() const noexcept { return scanLines_; }
    void setScanLines(std::vector<CheckedLine> lines);
    void clearScanLines();
    bool scanLineChecked(std::size_t index) const { return scanLines_.at(index).checked; }
    // For every line of netLines, sets checked on the first scanLines entry with its id.
    void markNetLinesDone();

private:
    // Side indexes that keep the membership tests constant-time on large nets and drawings;
    // the lists above stay the record of order.
    std::unordered_set<cad::ObjectId> netLineIds_;
    std::unordered_set<cad::ObjectId> netMarkIds_;
    std::vector<CheckedLine> scanLines_;
    // (line id, its first index in scanLines_), by id.
    LargeVector<std::pair<cad::ObjectId, std::size_t>> firstScanLine_;
};

} // namespace torvane
