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

struct LineCheck {
    cad::ObjectId LineId = 0;
    bool Checked = false;
};

// The block that gave a net its wire number, and the index of the document it is in.
struct SenbanId {
    cad::ObjectId ObjectId = 0;
    std::int32_t DocumentId = 0;
};

class TraceState {
public:
    // The wiring lines of the net being traced: order found, start line first, no id twice.
    std::vector<LineCheck> NetLines;
    // Junction marks met by the net: order found, no id twice.
    std::vector<cad::ObjectId> NetMarks;
    // Distinct wire-number texts of the net, in the order found.
    std::vector<std::string> NetSenbans;
    // The blocks that gave those texts, in the order found (may repeat).
    std::vector<SenbanId> NetSenbanIds;

    // Appends {id, false} unless the line is in NetLines already.
    void AddNetLine(cad::ObjectId id);
    // Appends the mark unless it is in NetMarks already.
    void AddNetMark(cad::ObjectId id);
    // Appends the text unless an equal text (case-sensitive) is there.
    void AddNetSenban(const std::string& text);
    // Empties NetLines, NetMarks, NetSenbans and NetSenbanIds.
    void ClearNetLists();

    // The candidate start lines of the running scan.
    const std::vector<LineCheck>& ScanLines() const noexcept { return scanLines_; }
    void setScanLines(std::vector<LineCheck> lines);
    void clearScanLines();
    bool scanLineChecked(std::size_t index) const { return scanLines_.at(index).Checked; }
    // For every line of NetLines, sets Checked on the first ScanLines entry with its id.
    void MarkNetLinesDone();

private:
    // Side indexes that keep the membership tests constant-time on large nets and drawings;
    // the lists above stay the record of order.
    std::unordered_set<cad::ObjectId> netLineIds_;
    std::unordered_set<cad::ObjectId> netMarkIds_;
    std::vector<LineCheck> scanLines_;
    // (line id, its first index in scanLines_), by id.
    LargeVector<std::pair<cad::ObjectId, std::size_t>> firstScanLine_;
};

}  // namespace torvane
