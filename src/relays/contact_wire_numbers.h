// The wire numbers at the two ends of a relay contact: where a contact block's connection points
// are, and the wire number the net walk finds at each.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

#include "cad/cad.h"
#include "net/net_walk.h"

namespace torvane {

// The layer of the constant attribute definitions that mark a contact's connection points.
inline constexpr const char* ContactMarkerLayer = "ORG_SYM";
// Half side of the square around a connection point in which wiring lines are looked for.
inline constexpr double ContactProbeHalfSize = 0.5;

// The two connection points of a contact block in drawing coordinates: the lower-left corners of
// the first two constant attribute definitions on the layer "ORG_SYM" (exact name), taken
// through the reference's base point, scale, rotation and insertion point. False (p1 and p2 then
// undefined) when the reference carries no attributes or its block has fewer than two markers.
//
// A block's constant attribute definitions are the same for all its references: a caller that
// asks for many references passes `known`, which keeps the markers found for each block name.
using ContactMarkers = std::unordered_map<std::string, std::optional<std::array<cad::Point, 2>>>;
bool contactEndPoints(cad::BlockRef& block, cad::Point& p1, cad::Point& p2, ContactMarkers* known = nullptr);

// The wire number of the first wiring net that touches the square of half side 0.5 around the
// point and has one (several numbers of one net joined by ","), or "". The walk's document must
// hold the point; the stop request is not heeded.
std::string wireNumberAtContactPoint(NetWalk& walk, const cad::Point& point);

} // namespace torvane
