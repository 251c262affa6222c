#!/usr/bin/python3
"""Times ezdxf.readfile on DXF files for the load benchmark (bench/dxf_load_bench).

For each file: the best CPU time (user and system, as the C++ benchmarks count it) of up to
--runs loads (fewer when they take longer than --budget
seconds together) and the peak resident memory of one load in a fresh interpreter, above what
the interpreter held after importing ezdxf. Prints one line per file:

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


def peak_of_one_load(path):
    """Runs in its own interpreter: the growth of the resident set while ezdxf loads the file."""
    import ezdxf

    gc.collect()
    try:
        with open("/proc/self/clear_refs", "w", encoding="ascii") as clear:
            clear.write("5")  # restart the peak from here
    except OSError:
        pass
    start = status_bytes("VmRSS")
    doc = ezdxf.readfile(path)
    peak = status_bytes("VmHWM")
    del doc
    print(peak - start)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--budget", type=float, default=120.0, help="seconds of loading per file at most")
    parser.add_argument("--peak-of", metavar="FILE", help=argparse.SUPPRESS)
    parser.add_argument("files", nargs="*")
    args = parser.parse_args()
    if args.peak_of:
        peak_of_one_load(args.peak_of)
        return 0

    import ezdxf

    for path in args.files:
        peak = subprocess.run(
            [sys.executable, __file__, "--peak-of", path], check=True, capture_output=True, text=True
        ).stdout.strip()
        times = []
        while len(times) < max(1, args.runs):
            gc.collect()
            begin = time.process_time()
            doc = ezdxf.readfile(path)
            times.append(time.process_time() - begin)
            del doc
            if sum(times) > args.budget:
                break
        print(f"{path}\t{min(times):.6f}\t{peak}\t{len(times)}", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
