// Wire-number lookup for a traced net: from the wire-number blocks sitting on its lines, or
// else from the terminal blocks at its line ends.
#pragma once

#include <cstdint>
#include <string>

#include "cad/cad.h"
#include "wires/tracing.h"

namespace torvane {

inline constexpr double FenceOffset = 2.0;
inline constexpr double OnLineTolerance = 0.1;

cad::Filter wireNumberFilter(const Settings& settings);
cad::Filter terminalFilter(const Settings& settings);

// The value of the block's SBATT attribute (exact tag), or "".
std::string readWireNumberText(cad::BlockRef& block, const Settings& settings);

// The net's wire numbers joined by ",": from wire-number blocks crossed by a fence 2.0 above
// (or left of) a net line whose insertion point lies on that line. Records the blocks in
// netWireNumberBlocks with the given document index.
std::string findWireNumberOnNet(TraceContext& ctx, std::int32_t documentIndex);
// The same from the terminal blocks met by a small square at each line end.
std::string findWireNumberAtLineEnds(TraceContext& ctx, std::int32_t documentIndex);

}  // namespace torvane
