#!/usr/bin/env bash
# Builds the DXF reader's libFuzzer target (which also runs engine selections and the wire scan
# on what loads) with clang and runs it briefly from the seed drawings: a smoke run that CI can
# afford. For real fuzzing give -max_total_time a few hours.
#   scripts/fuzz-smoke.sh [SECONDS]      (default 30)
set -euo pipefail

seconds="${1:-30}"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/scripts/packages.sh"
install_missing_packages clang-14 libclang-rt-14-dev

cd "$root"
out=build/fuzz
mkdir -p "$out/corpus"
clang++-14 -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all -Isrc \
  fuzz/dxf_reader_fuzz.cpp src/dxf/*.cpp src/geometry/*.cpp src/shell/*.cpp src/shell/posix/*.cpp src/settings/*.cpp \
  src/cad/*.cpp src/engine/*.cpp src/net/*.cpp src/wiring/*.cpp src/commands/*.cpp src/wires/*.cpp src/scripted/*.cpp \
  -o "$out/dxf_reader_fuzz"
cp tests/fixtures/dxf/*.dxf "$out/corpus/"
"$out/dxf_reader_fuzz" -max_total_time="$seconds" -max_len=16384 -timeout=10 -rss_limit_mb=2048 \
  -dict=fuzz/dxf.dict -print_final_stats=1 "$out/corpus" 2>&1 | tail -n 12
