// Wire net tracing: from one wiring line to every line joined to it end to end or through
// junction marks, by small selections around points and fences along lines. The drawing is not
// changed; each routine's named selection set is deleted before it returns, errors included.
#pragma once

#include "cad/cad.h"
#include "settings/settings.h"
#include "shell/host.h"
#include "wires/trace_state.h"

namespace torvane {

inline constexpr double ProbeHalfSize = 0.1;
inline constexpr double JoinTolerance = 0.1;
inline constexpr int MaxExpansionCycles = 11;

// The four corners of the axis-parallel square of half-size h around p, z = 0, in the order
// top-left, top-right, bottom-right, bottom-left.
cad::PointList squareAroundPoint(const cad::Point& p, double halfSize);
// The same square written into out (four points), which keeps its storage from probe to probe.
void squareAroundPoint(const cad::Point& p, double halfSize, cad::PointList& out);
cad::PointList pointPair(const cad::Point& first, const cad::Point& second);
double distance2d(const cad::Point& a, const cad::Point& b);

cad::Filter wiringLineFilter(const Settings& settings);
cad::Filter junctionMarkFilter(const Settings& settings);

// The selection filters of the tracing and the lookup (their make functions are here and in
// lookup.h).
enum class ScanFilter { WiringLines, JunctionMarks, WireNumbers, Terminals };
// The filter made from the settings, kept between calls: the routines run thousands of times in
// a scan, each with its filter. It is made again when a settings value in it has changed.
const cad::Filter& keptFilter(ScanFilter which, const Settings& settings);

// Everything a tracing routine works with during one run.
struct TraceContext {
    TraceState& state;
    const Settings& settings;
    cad::Document& document;
    // The stop request is read through it when a trace honours it; may be null otherwise.
    Host* host = nullptr;
};

void traceLineChain(TraceContext& ctx, cad::Line& line);
void collectMarksOnNetLines(TraceContext& ctx);
void collectLinesAtNetMarks(TraceContext& ctx);
void traceChainsFromNewLines(TraceContext& ctx);
void markNetLinesDone(TraceContext& ctx);
void clearNetLists(TraceContext& ctx);
// The complete trace of one net from its start line; with honourStop the host's messages are
// pumped at the top of each expansion cycle and a cleared keepRunning ends the cycles.
void traceWholeNet(TraceContext& ctx, cad::Line& startLine, bool honourStop);

}  // namespace torvane
