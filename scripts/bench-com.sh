#!/usr/bin/env bash
# The wire scan over the BricsCAD automation client against the engine directly, in one run, under
# Wine: the sample drawings and a synthetic project of 10 sheets (generated here on Linux with
# torvane-gen). Prints per set and route (the walk call by call, the exported copies) the wiring
# lines, the times and their ratio, the automation calls per wiring line (in all and per member)
# and the time per line over automation.
#   scripts/bench-com.sh [LINES_PER_SHEET]     default 60 wiring lines on each of the 10 sheets
set -euo pipefail

lines="${1:-60}"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
# ccache when the machine has it (scripts/setup.sh mingw installs it), a plain build otherwise.
if [[ -z ${CMAKE_CXX_COMPILER_LAUNCHER:-} ]] && command -v ccache >/dev/null; then
  export CMAKE_CXX_COMPILER_LAUNCHER=ccache
fi

# The drawings, made by the Linux build's generator.
cmake --preset release >/dev/null
cmake --build --preset release --target torvane-gen -j 2 >/dev/null
project="build/mingw/bench-com/project10"
rm -rf "$project"
mkdir -p "$project"
build/release/tools/torvane-gen --sheets 10 --lines "$lines" --project --out "$project" >/dev/null

cmake --preset mingw >/dev/null
cmake --build --preset mingw --target com_wire_scan_bench torvane-mock-bricscad -j 2 >/dev/null
scripts/wine-run.sh build/mingw/com_wire_scan_bench.exe "$root/samples" "$root/$project"
