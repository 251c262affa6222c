#!/bin/sh
# Builds the release preset and runs every benchmark; the wire scan benchmark ends with its table
# of ratios (scan vs linear baseline, time per line, scan vs load), and the load benchmark runs
# last and ends with its table (engine vs naive reader, engine vs ezdxf, peak memory vs file size).
# Arguments go to dxf_load_bench, e.g. bench/run.sh --sizes=2k,20k --ezdxf_runs=1
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

cmake --preset release >/dev/null
benches=$(ninja -C build/release -t targets all | sed -n 's/^\([a-z0-9_]*_bench\): phony$/\1/p' | grep -v '^cmake_' | sort -u)
if [ -z "$benches" ]; then
    echo "run.sh: no benchmark targets (is libbenchmark-dev installed and TORVANE_BUILD_BENCH on?)" >&2
    exit 1
fi
# shellcheck disable=SC2086 # one target per word
cmake --build --preset release --target $benches -j 2

for bench in $benches; do
    case "$bench" in
    dxf_load_bench) continue ;;
    wire_scan_bench)
        # Its own flags come from TORVANE_SCAN_BENCH_ARGS, e.g. "--sheets=1,10 --layouts=project".
        echo "== $bench"
        # shellcheck disable=SC2086 # flags split into words
        "build/release/bench/$bench" --benchmark_enable_random_interleaving=true ${TORVANE_SCAN_BENCH_ARGS:-}
        ;;
    *)
        echo "== $bench"
        "build/release/bench/$bench"
        ;;
    esac
done
if [ -x build/release/bench/dxf_load_bench ]; then
    echo "== dxf_load_bench"
    # Interleaved repetitions spread the drift of a busy machine over every reader alike.
    build/release/bench/dxf_load_bench --benchmark_enable_random_interleaving=true "$@"
fi
