#!/usr/bin/env python3
"""Start-up of the desktop program as whole processes, against `torvane-cli info`.

For each set of drawings, and each run (the sets and the two programs taken in turn):

  torvane   the time from starting `torvane FILES...` until its drawing view has painted the
            first frame of the current drawing (the last one opened), as the view tells through
            its "torvane.view" logging category; the process is then ended;
  info      the time `torvane-cli info FILES...` takes, start to exit.

Both include what any process of theirs costs: loading the libraries, and for torvane the Qt
platform, styles and fonts. Prints the medians and torvane / info per set.

Sets: samples (samples/sheet1.dxf .. sheet3.dxf), project (10 sheets) and project100 (100
sheets), the projects written by torvane-gen --project into a temporary folder.

Usage: bench/app_startup_process.py [--build build/release] [--runs 7] [--sets samples,project]
       [--platform offscreen|xcb]
"""
import argparse
import os
import selectors
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PROJECT_SHEETS = {"project": 10, "project100": 100}
# A start that takes longer than this is reported as failed rather than waited for.
TIMEOUT_SECONDS = 120


def drawing_sets(build, names, folder):
    sets = {}
    for name in names:
        if name == "samples":
            sets[name] = [os.path.join(ROOT, "samples", f"sheet{i}.dxf") for i in (1, 2, 3)]
            continue
        out = os.path.join(folder, name)
        subprocess.run([os.path.join(build, "tools", "torvane-gen"), "--project", "--sheets",
                        str(PROJECT_SHEETS[name]), "--out", out], check=True, stdout=subprocess.DEVNULL)
        sets[name] = sorted(os.path.join(out, f) for f in os.listdir(out) if f.endswith(".dxf"))
    return sets


def time_torvane(build, files, platform):
    """Milliseconds until the view has painted the last file's first frame."""
    env = dict(os.environ, QT_QPA_PLATFORM=platform, QT_LOGGING_RULES="torvane.view.info=true")
    wanted = "first frame of " + os.path.basename(files[-1])
    start = time.perf_counter()
    process = subprocess.Popen([os.path.join(build, "torvane"), *files], env=env, stdin=subprocess.DEVNULL,
                               stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    selector = selectors.DefaultSelector()
    selector.register(process.stderr, selectors.EVENT_READ)
    pending = b""
    elapsed = None
    try:
        while elapsed is None and time.perf_counter() - start < TIMEOUT_SECONDS:
            if not selector.select(timeout=1.0):
                continue
            chunk = os.read(process.stderr.fileno(), 65536)
            if not chunk:
                break
            pending += chunk
            lines = pending.split(b"\n")
            pending = lines.pop()
            for line in lines:
                if wanted in line.decode("utf-8", "replace"):
                    elapsed = (time.perf_counter() - start) * 1000
                    break
    finally:
        process.kill()
        process.wait()
        selector.close()
        process.stderr.close()
    if elapsed is None:
        sys.exit(f"app_startup_process: torvane showed no first frame of {files[-1]}")
    return elapsed


def time_info(build, files):
    start = time.perf_counter()
    subprocess.run([os.path.join(build, "torvane-cli"), "info", *files], check=True, stdout=subprocess.DEVNULL)
    return (time.perf_counter() - start) * 1000


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", default=os.path.join(ROOT, "build", "release"))
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--sets", default="samples,project,project100")
    parser.add_argument("--platform", default="offscreen")
    args = parser.parse_args()
    names = [n for n in args.sets.split(",") if n]
    with tempfile.TemporaryDirectory() as folder:
        sets = drawing_sets(args.build, names, folder)
        times = {name: {"torvane": [], "info": []} for name in names}
        # One run of each first, not counted: the files and libraries come into the cache.
        for run in range(args.runs + 1):
            for name in names:
                up = time_torvane(args.build, sets[name], args.platform)
                base = time_info(args.build, sets[name])
                if run > 0:
                    times[name]["torvane"].append(up)
                    times[name]["info"].append(base)
    print(f"{'set':<10} {'drawings':>8} {'torvane ms':>11} {'info ms':>9} {'torvane/info':>13}")
    for name in names:
        up = statistics.median(times[name]["torvane"])
        base = statistics.median(times[name]["info"])
        print(f"{name:<10} {len(sets[name]):>8} {up:>11.1f} {base:>9.1f} {up / base:>12.2f}x")


if __name__ == "__main__":
    main()
