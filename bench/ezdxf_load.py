#!/usr/bin/python3
"""Times ezdxf.readfile on DXF files for the load benchmark (bench/dxf_load_bench).

Every load runs in a fresh interpreter (after `import ezdxf`, outside the timing), as the C++
readers' loads are each a first load: a program opening a drawing. For each file: the best CPU
time (user and system, as the C++ benchmarks count it) of up to --runs loads, fewer when they
take longer than --budget seconds together, and the peak resident memory of a load above what
the interpreter held before it. Prints one line per file:

    path <TAB> seconds <TAB> peak bytes <TAB> runs
"""

import argparse
import gc
import subprocess
import sys
import time


def status_bytes(field):
    with open("/proc/self/status", encoding="ascii") as status:
        for line in status:
            if line.startswith(field + ":"):
                return int(line.split()[1]) * 1024
    return -1


def one_load(path):
    """Runs in its own interpreter: prints the CPU seconds of one load and its peak growth."""
    import ezdxf

    gc.collect()
    try:
        with open("/proc/self/clear_refs", "w", encoding="ascii") as clear:
            clear.write("5")  # restart the peak from here
    except OSError:
        pass
    start = status_bytes("VmRSS")
    begin = time.process_time()
    doc = ezdxf.readfile(path)
    seconds = time.process_time() - begin
    peak = status_bytes("VmHWM")
    del doc
    print(f"{seconds:.6f} {peak - start}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--budget", type=float, default=120.0, help="seconds of loading per file at most")
    parser.add_argument("--one", metavar="FILE", help=argparse.SUPPRESS)
    parser.add_argument("files", nargs="*")
    args = parser.parse_args()
    if args.one:
        one_load(args.one)
        return 0

    for path in args.files:
        times = []
        peaks = []
        while len(times) < max(1, args.runs) and sum(times) <= args.budget:
            out = subprocess.run(
                [sys.executable, __file__, "--one", path], check=True, capture_output=True, text=True
            ).stdout.split()
            times.append(float(out[0]))
            peaks.append(int(out[1]))
        print(f"{path}\t{min(times):.6f}\t{min(peaks)}\t{len(times)}", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
