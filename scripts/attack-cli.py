#!/usr/bin/env python3
"""Attacks torvane-cli the way a hostile user and a failing machine would, and says what held.

    scripts/attack-cli.py CLI GEN [--runs N] [--seconds S] [--seed K] [--timeout T] [--kinds K,...]

CLI is the built torvane-cli, GEN the built torvane-gen (build/<preset>/tools/torvane-gen). Each
run is one attack of one kind, its inputs drawn at random from the seed (the same seed gives the
same attacks); the kinds take turns until N runs are done or S seconds have passed. Everything
happens in a new temporary folder; the repository's files are only read. The kinds:

  damaged-drawings  sample and generated drawings truncated, with bytes flipped, lines swapped or
                    deleted, junk appended, re-encoded as UTF-16 or with CR-only line ends, read by
                    info / wires / relays / terminals: exit 0 with output, or exit 1 with a message
                    naming the file (and the line, for a fault inside the drawing)
  killed-saves      relays --write and terminals --diagram --write killed by SIGKILL, SIGTERM,
                    SIGINT or SIGHUP at a random moment, just after the save's temporary file
                    appears, or at once when the old file's backup link appears: each drawing is either untouched or the complete new one (as an
                    unstopped run writes it) that loads, with the old one kept as .bak; after any
                    signal but SIGKILL no temporary file is left beside it
  special-outputs   wires --csv OUT --force with OUT a FIFO (with and without a reader), a folder,
                    a link to an input, an input by another name, a hard link, a read-only file:
                    an error for anything but a regular file that is no input, and no input changed
                    (a read-only file with --force may be refused or replaced keeping its mode;
                    run as root, the tool may write it either way)
  absurd-arguments  NaN, infinite and overflowing coordinates, an empty pick, missing drawings and
                    folders, a drawing given twice, settings files that are missing, binary,
                    UTF-16, huge, a FIFO or with sizes of zero, below zero or NaN: exit 1 or 2 with
                    a message, never a list (diagram sizes are checked where a diagram is drawn,
                    and NaN or infinite ones read as the default)
  misleading-links  a --csv or drawing named through a linked folder and "..", another user's link
                    (dangling or not) in a sticky folder everybody may write (run as root: the
                    link is given to uid 65534), a link loop, a name too long: no input and no
                    other file written, no file created through a link, an error naming the name
  racing-writers    two relays --write or terminals --diagram --write on one drawing at once, a
                    drawing replaced by another program during relays --write, out.csv made a
                    link to an input during the scan, a mode-600 drawing watched during its save:
                    never two "wrote" with a save lost, the .bak the file just before the write,
                    no input changed, no temporary file readable by others
  blocked-saves     a .bak that is a folder or another user's file in a sticky folder, an
                    immutable drawing (skipped where chattr +i fails), SIGTERM during a save in a
                    folder whose path is longer than 4096 bytes: refused before any drawing is
                    written, or no temporary file left after the signal
  full-output       each command with standard output on a full disk (/dev/full): exit 1 with
                    "cannot write standard output", and relays --write writes no drawing
  block-bomb        a small drawing whose block draws millions of primitives through nested blocks,
                    placed many times (straight or at an angle): exit 1 within the timeout naming
                    the file and the line, or, stopped by SIGINT, exit 130 within a second
  escaped-names     drawings named with an escape sequence and a line break, listed and written:
                    no raw ESC, and the name appears escaped on the success path
  hostile-patterns  settings whose layer and block patterns backtrack against long names in the
                    drawing: the run ends within the timeout
  huge-values       wiring lines at the largest numbers read by check, wires and info: no inf or
                    nan in any list or message
  neardist          [Check] NEARDIST of nan, inf or text: exit 1 naming NEARDIST and the file
  long-relay-names  a coil or contact placed inside the drawing limits whose name of up to 1 MB
                    draws far beyond them: relays exits 0 and says on stderr, as a warning naming
                    the drawing and the name shortened, that the relay is not counted

Every run must also end by itself within the timeout, not die of a signal, print no sanitizer
report and let no foreign exception reach the top. One summary line per kind follows, then each
distinct failure with a command line that reproduces it, then "N passed, M failed"; the exit code
is 1 when anything failed. A failed run's inputs, setup and command line (repro.sh) are kept under
failures/ in the temporary folder, whose path is printed; without failures the folder is removed
(--keep keeps it). A quick round for CI: scripts/attack-cli.py CLI GEN --runs 60 --seconds 120
"""

import argparse
import os
import random
import re
import select
import shlex
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
import threading
import time
from dataclasses import dataclass
from pathlib import Path

REPOSITORY = Path(__file__).resolve().parent.parent
SAMPLES = [REPOSITORY / "samples" / f"sheet{number}.dxf" for number in (1, 2, 3)]
SAMPLE_TERMINALS_WINDOW = "60,90,130,265"  # the terminal strip X1 on sheet 3
WHOLE_PLANE_WINDOW = "-1e7,-1e7,1e7,1e7"
SANITIZER_REPORT = re.compile(
    rb"AddressSanitizer|LeakSanitizer|UndefinedBehaviorSanitizer|MemorySanitizer|ThreadSanitizer|runtime error:")
GENERATED_KINDS = {
    "r2010": [],
    "r12": ["--version", "R12"],
    "cp932-r2000": ["--codepage", "ANSI_932", "--version", "R2000"],
}
STOPPED = 130


@dataclass
class Outcome:
    code: int | None  # None: still running when the time was up
    stdout: bytes
    stderr: bytes
    seconds: float

    def message(self) -> str:
        return self.stderr.decode("utf-8", "replace")


def describe_code(code: int | None) -> str:
    if code is None:
        return "no exit (timeout)"
    if code < 0:
        return f"killed by {signal.Signals(-code).name}"
    return f"exit {code}"


def failure_folder(case: "Case") -> str:
    """The name of a failed run's folder under failures/."""
    return f"{case.number:04d}-{case.kind}-{case.variant}"


class Case:
    """One attack: a folder of its own, the steps that set it up (also as shell lines, to
    reproduce it), the original bytes of its inputs, the commands run and what went wrong."""

    def __init__(self, harness: "Harness", kind: str, number: int, rng: random.Random):
        self.harness = harness
        self.kind = kind
        self.variant = ""
        self.number = number
        self.rng = rng
        self.dir = harness.root / "cases" / f"{number:04d}"
        self.dir.mkdir(parents=True)
        self.setup: list[str] = []
        self.originals: dict[str, bytes] = {}
        self.commands: list[str] = []
        self.outcomes: list[Outcome] = []
        self.problems: list[str] = []

    # Setting up: each step is done here and written down as a shell line for repro.sh.

    def put(self, name: str, data: bytes) -> str:
        (self.dir / name).write_bytes(data)
        self.originals[name] = data
        return name

    def copy_in(self, source: Path, name: str | None = None) -> str:
        return self.put(name or source.name, source.read_bytes())

    def fifo(self, name: str) -> str:
        os.mkfifo(self.dir / name)
        self.setup.append(f"mkfifo {shlex.quote(name)}")
        return name

    def folder(self, name: str) -> str:
        (self.dir / name).mkdir()
        self.setup.append(f"mkdir {shlex.quote(name)}")
        return name

    def hard_link(self, existing: str, name: str) -> str:
        os.link(self.dir / existing, self.dir / name)
        self.setup.append(f"ln {shlex.quote(existing)} {shlex.quote(name)}")
        return name

    def symbolic_link(self, target: str, name: str) -> str:
        os.symlink(target, self.dir / name)
        self.setup.append(f"ln -s {shlex.quote(target)} {shlex.quote(name)}")
        return name

    def read_only(self, name: str) -> str:
        os.chmod(self.dir / name, 0o444)
        self.setup.append(f"chmod 444 {shlex.quote(name)}")
        return name

    # Running and checking.

    def command_line(self, args: list[str]) -> str:
        line = shlex.join([str(self.harness.cli), *args])
        return line.replace(str(self.dir), "$PWD")

    def start(self, args: list[str]) -> subprocess.Popen:
        self.commands.append(self.command_line(args))
        return subprocess.Popen([str(self.harness.cli), *args], cwd=self.dir, env=self.harness.env,
                                stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, start_new_session=True)

    def finish(self, process: subprocess.Popen, started: float) -> Outcome:
        """Waits for the process to end; past the timeout it is killed (with anything it
        started) and counted as a hang."""
        try:
            stdout, stderr = process.communicate(timeout=self.harness.timeout)
            code = process.returncode
        except subprocess.TimeoutExpired:
            os.killpg(process.pid, signal.SIGKILL)
            stdout, stderr = process.communicate()
            code = None
        outcome = Outcome(code, stdout, stderr, time.monotonic() - started)
        self.outcomes.append(outcome)
        return outcome

    def run(self, args: list[str], allowed_signal: int | None = None) -> Outcome:
        started = time.monotonic()
        outcome = self.finish(self.start(args), started)
        self.check_common(outcome, allowed_signal)
        return outcome

    def check_common(self, outcome: Outcome, allowed_signal: int | None = None) -> None:
        """What holds for every run: it ends by itself, no signal but the one sent ends it, no
        sanitizer reports, no exception from outside the tool's own errors, no silent error."""
        code = outcome.code
        if code is None:
            self.fail(f"hang: still running after {self.harness.timeout:g} s")
            return
        if code < 0 and -code != allowed_signal:
            self.fail(f"crash: {describe_code(code)}")
        elif code >= 128 and code != STOPPED and code - 128 != allowed_signal:
            self.fail(f"crash: exit {code}")
        if SANITIZER_REPORT.search(outcome.stderr):
            self.fail("sanitizer report on stderr")
        if b"unexpected error" in outcome.stderr:
            self.fail("an exception from outside the tool's own errors reached the top")
        if code == 1 and not outcome.stderr.strip():
            self.fail("exit 1 without a message")

    def fail(self, problem: str) -> None:
        self.problems.append(problem)

    def expect(self, condition: bool, problem: str) -> bool:
        if not condition:
            self.fail(problem)
        return condition

    def expect_error(self, outcome: Outcome, codes: tuple[int, ...], names: list[str]) -> None:
        """An error exit among codes, with a message naming every one of names."""
        if outcome.code is None or outcome.code < 0:
            return  # already counted as a hang or a crash
        if not self.expect(outcome.code in codes,
                           f"{describe_code(outcome.code)} where {' or '.join(map(str, codes))} was expected"):
            return
        for name in names:
            self.expect(name.encode() in outcome.stderr, f"the message does not name {name}")

    def expect_unchanged(self, names: list[str] | None = None) -> None:
        for name in names if names is not None else list(self.originals):
            path = self.dir / name
            if not path.exists():
                self.fail(f"{name} is gone")
            elif path.read_bytes() != self.originals[name]:
                self.fail(f"{name} was changed")

    def leftovers(self, folder: Path | None = None) -> list[str]:
        return sorted(path.name for path in (folder or self.dir).glob("*.tmp"))

    def expect_no_leftovers(self) -> None:
        left = self.leftovers()
        self.expect(not left, f"temporary files left behind: {' '.join(left)}")


class Harness:
    def __init__(self, options: argparse.Namespace):
        self.cli = Path(options.cli).resolve()
        self.gen = Path(options.gen).resolve()
        self.timeout = options.timeout
        self.seed = options.seed
        self.root = Path(tempfile.mkdtemp(prefix="torvane-attack-"))
        self.failures_dir = self.root / "failures"
        home = self.root / "home"
        (home / ".config").mkdir(parents=True)
        self.env = dict(os.environ, HOME=str(home), XDG_CONFIG_HOME=str(home / ".config"))
        self.generated: dict[tuple[str, int], Path] = {}
        self.references: dict[tuple, "Reference"] = {}
        self.counts: dict[str, list[int]] = {}
        self.failures: list[Case] = []
        self.notes: dict[str, dict[str, int]] = {}

    def note(self, kind: str, what: str) -> None:
        counts = self.notes.setdefault(kind, {})
        counts[what] = counts.get(what, 0) + 1

    def generated_drawing(self, flavour: str, seed: int) -> Path:
        """A small drawing from torvane-gen, made once per flavour and seed."""
        key = (flavour, seed)
        if key not in self.generated:
            folder = self.root / "generated"
            folder.mkdir(exist_ok=True)
            path = folder / f"gen-{flavour}-{seed}.dxf"
            subprocess.run([str(self.gen), "--lines", "200", "--seed", str(seed), "--out", str(path),
                            *GENERATED_KINDS[flavour]],
                           check=True, stdout=subprocess.DEVNULL, env=self.env, timeout=120)
            self.generated[key] = path
        return self.generated[key]

    def any_drawing(self, rng: random.Random) -> Path:
        if rng.random() < 0.4:
            return rng.choice(SAMPLES)
        return self.generated_drawing(rng.choice(list(GENERATED_KINDS)), rng.randint(1, 3))

    def record(self, case: Case) -> None:
        counts = self.counts.setdefault(case.kind, [0, 0])
        if case.problems:
            counts[1] += 1
            self.failures.append(case)
            self.keep_failure(case)
        else:
            counts[0] += 1
        shutil.rmtree(case.dir, ignore_errors=True)

    def keep_failure(self, case: Case) -> None:
        """Copies the inputs as they were before the run, with a script that sets up the rest and
        runs the command again, and what was wrong."""
        folder = self.failures_dir / failure_folder(case)
        folder.mkdir(parents=True)
        for name, data in case.originals.items():
            (folder / name).write_bytes(data)
        script = ["#!/bin/sh", "# Run from this folder; it sets up what the attack set up, then runs it.",
                  'cd "$(dirname "$0")"', *case.setup, *case.commands]
        (folder / "repro.sh").write_text("\n".join(script) + "\n")
        (folder / "repro.sh").chmod(0o755)
        report = [f"kind: {case.kind}", f"variant: {case.variant}",
                  f"seed: {self.seed}, run {case.number}", "problems:",
                  *(f"  {problem}" for problem in case.problems)]
        for command, outcome in zip(case.commands, case.outcomes):
            report += ["", f"$ {command}", f"{describe_code(outcome.code)} after {outcome.seconds:.2f} s",
                       "stderr:", outcome.message()[:4000]]
        (folder / "report.txt").write_text("\n".join(report) + "\n")


# 1. Damaged drawings ------------------------------------------------------------------------------

def truncate(data: bytes, rng: random.Random) -> bytes:
    return data[:rng.randrange(len(data))]


def flip_bytes(data: bytes, rng: random.Random) -> bytes:
    damaged = bytearray(data)
    for _ in range(rng.randint(1, 16)):
        position = rng.randrange(len(damaged))
        damaged[position] = rng.randrange(256) if rng.random() < 0.5 else damaged[position] ^ (1 << rng.randrange(8))
    return bytes(damaged)


def swap_lines(data: bytes, rng: random.Random) -> bytes:
    lines = data.splitlines(keepends=True)
    for _ in range(rng.randint(1, 4)):
        first = rng.randrange(len(lines))
        second = min(len(lines) - 1, first + rng.choice([1, 2, 3, rng.randrange(len(lines))]))
        lines[first], lines[second] = lines[second], lines[first]
    return b"".join(lines)


def delete_lines(data: bytes, rng: random.Random) -> bytes:
    lines = data.splitlines(keepends=True)
    for _ in range(rng.randint(1, 5)):
        del lines[rng.randrange(len(lines))]
    return b"".join(lines)


def append_junk(data: bytes, rng: random.Random) -> bytes:
    return data + rng.randbytes(rng.choice([1, 7, 100, 4096]))


def utf16(data: bytes, rng: random.Random) -> bytes:
    return data.decode("latin-1").encode(rng.choice(["utf-16", "utf-16-le", "utf-16-be"]))


def cr_only(data: bytes, rng: random.Random) -> bytes:
    return data.replace(b"\r\n", b"\n").replace(b"\n", b"\r")


DAMAGES = [truncate, flip_bytes, swap_lines, delete_lines, append_junk, utf16, cr_only]
# Damage that leaves no DXF line to point at: the error names the file only.
WHOLE_FILE_DAMAGES = {utf16}


def damaged_drawing_command(rng: random.Random, files: list[str]) -> tuple[list[str], bool]:
    """A command over the drawings, and whether it writes them."""
    choice = rng.choice(["info", "wires", "relays", "relays-write", "terminals", "terminals-write"])
    if choice == "info":
        return ["info", *files], False
    if choice == "relays-write":
        return ["relays", "--yes", "--write", *files], True
    if choice.startswith("terminals"):
        write = ["--diagram", "100,100", "--write"] if choice == "terminals-write" else []
        return ["terminals", "--yes", "--window", WHOLE_PLANE_WINDOW, *write, files[-1]], bool(write)
    return [choice, "--yes", "--format", rng.choice(["table", "csv", "json"]), *files], False


def attack_damaged_drawing(case: Case) -> None:
    source = case.harness.any_drawing(case.rng)
    damage = case.rng.choice(DAMAGES)
    case.variant = damage.__name__.replace("_", "-")
    damaged = case.put("damaged-" + source.name, damage(source.read_bytes(), case.rng))
    files = [damaged]
    if case.rng.random() < 0.3:  # a damaged drawing among good ones
        files = [case.copy_in(SAMPLES[0]), damaged]
    args, writes = damaged_drawing_command(case.rng, files)
    outcome = case.run(args)
    case.harness.note(case.kind, describe_code(outcome.code))
    if outcome.code == 0:
        case.expect(outcome.stdout.strip() != b"" or writes, "exit 0 without output")
    elif outcome.code is not None and outcome.code > 0:
        case.expect_error(outcome, (1,), [damaged])
        if damage not in WHOLE_FILE_DAMAGES and outcome.code == 1:
            case.expect(re.search(re.escape(damaged).encode() + rb":\d+", outcome.stderr) is not None,
                        "the message gives no line of the drawing")
    if writes and outcome.code == 0:  # a drawing the tool could read may be saved
        for name in files if args[0] == "relays" else files[-1:]:
            check_saved_drawing(case, name, None)
    else:
        case.expect_unchanged()
        backups = sorted(path.name for path in case.dir.glob("*.bak"))
        case.expect(not backups, f"a backup was made though nothing was saved: {' '.join(backups)}")
    case.expect_no_leftovers()


# 2. Killed saves ----------------------------------------------------------------------------------

@dataclass
class Reference:
    """What a save does when nobody stops it: the drawings it writes, and how long it takes."""
    written: dict[str, bytes | None]  # per drawing its new bytes; None: not the same twice
    seconds: float


KILL_SIGNALS = [signal.SIGKILL, signal.SIGTERM, signal.SIGINT, signal.SIGHUP]


def saving_command(case: Case) -> tuple[list[str], list[str]]:
    """Puts drawings into the case and returns the save command and the drawings it writes."""
    rng = case.rng
    if rng.random() < 0.5:
        case.variant = "relays"
        if rng.random() < 0.4:
            files = [case.copy_in(path) for path in SAMPLES]
        else:
            files = [case.copy_in(case.harness.any_drawing(rng))]
        return ["relays", "--write", "--yes", *files], files
    case.variant = "terminals"
    if rng.random() < 0.5:
        drawing, window = case.copy_in(SAMPLES[2]), SAMPLE_TERMINALS_WINDOW
    else:
        drawing, window = case.copy_in(case.harness.any_drawing(rng)), WHOLE_PLANE_WINDOW
    diagram = f"{rng.randint(-50, 400)},{rng.randint(-50, 300)}"
    return ["terminals", "--yes", "--window", window, "--diagram", diagram, "--write", drawing], [drawing]


def reference_save(case: Case, args: list[str], files: list[str]) -> Reference:
    """Runs the save to its end twice in folders of its own: the drawings it makes, when they
    come out the same both times, and its time."""
    key = (tuple(args), tuple(case.originals[name] for name in files))
    if key in case.harness.references:
        return case.harness.references[key]
    results, seconds = [], float("inf")
    for attempt in range(2):
        folder = case.harness.root / "references" / f"{case.number:04d}-{attempt}"
        folder.mkdir(parents=True)
        for name in files:
            (folder / name).write_bytes(case.originals[name])
        started = time.monotonic()
        subprocess.run([str(case.harness.cli), *args], cwd=folder, env=case.harness.env,
                       stdin=subprocess.DEVNULL, capture_output=True, timeout=case.harness.timeout)
        seconds = min(seconds, time.monotonic() - started)
        results.append({name: (folder / name).read_bytes() for name in files})
        shutil.rmtree(folder)
    written = {name: results[0][name] if results[0][name] == results[1][name] else None for name in files}
    reference = Reference(written, seconds)
    case.harness.references[key] = reference
    return reference


def check_saved_drawing(case: Case, name: str, expected: bytes | None) -> None:
    """A drawing after its save was stopped: untouched, or complete and loadable with the old
    one as .bak."""
    path, original = case.dir / name, case.originals[name]
    backup = case.dir / (name + ".bak")
    if not case.expect(path.is_file(), f"{name} is gone"):
        return
    now = path.read_bytes()
    if now == original:
        case.harness.note(case.kind, "left untouched")
        case.expect(not backup.exists() or backup.read_bytes() == original,
                    f"{name}.bak differs from the original drawing")
        return
    case.harness.note(case.kind, "saved anew")
    case.expect(backup.is_file() and backup.read_bytes() == original,
                f"{name} was replaced but {name}.bak is not the original drawing")
    if expected is not None and expected != original:
        case.expect(now == expected, f"{name} is neither the original nor the finished save")
    check = subprocess.run([str(case.harness.cli), "info", name], cwd=case.dir, env=case.harness.env,
                           stdin=subprocess.DEVNULL, capture_output=True, timeout=case.harness.timeout)
    case.expect(check.returncode == 0, f"{name} does not load after the save was stopped: "
                + check.stderr.decode("utf-8", "replace").strip()[:200])


def wait_for_temporary_file(case: Case, process: subprocess.Popen, seconds: float, tag: str = "") -> bool:
    """Watches the case's folder until a temporary file (with the tag, e.g. ".bak-", in its name)
    shows up; False when the process ended (or the time was up) first."""
    deadline = time.monotonic() + seconds
    while process.poll() is None and time.monotonic() < deadline:
        if any(name.endswith(".tmp") and tag in name for name in os.listdir(case.dir)):
            return True
        time.sleep(0.0002)
    return False


def attack_killed_save(case: Case) -> None:
    args, files = saving_command(case)
    reference = reference_save(case, args, files)
    if all(reference.written[name] == case.originals[name] for name in files):
        case.harness.note(case.kind, "save changes nothing")
    chosen = case.rng.choice(KILL_SIGNALS)
    case.variant += "-" + chosen.name
    started = time.monotonic()
    process = case.start(args)
    aim = case.rng.random()
    if aim < 0.4:
        # Anywhere in the run.
        time.sleep(case.rng.uniform(0, 1.1) * reference.seconds)
    elif aim < 0.6:
        # At once when the old file's backup link appears: the last moments before the renames,
        # when the backup's temporary is the only other name of the old file.
        if wait_for_temporary_file(case, process, case.harness.timeout, ".bak-"):
            case.harness.note(case.kind, "signal at the backup")
    elif wait_for_temporary_file(case, process, case.harness.timeout):
        # In the middle of the save: its temporary file has just appeared.
        case.harness.note(case.kind, "signal during the save")
        time.sleep(case.rng.uniform(0, 0.004))
    delay = time.monotonic() - started
    ended_first = process.poll() is not None
    if ended_first:
        case.harness.note(case.kind, "ended before the signal")
    else:
        process.send_signal(chosen)
    case.commands[-1] += f" & sleep {delay:.3f}; kill -{chosen.name[3:]} $!; wait $!"
    outcome = case.finish(process, started)
    if ended_first:
        # The machine got faster: aim the next signals at this run's length.
        reference.seconds = min(reference.seconds, outcome.seconds)
    case.check_common(outcome, allowed_signal=chosen)
    if outcome.code is None:
        return
    for name in files:
        check_saved_drawing(case, name, reference.written[name])
    if chosen != signal.SIGKILL:
        case.expect_no_leftovers()
    elif case.leftovers():
        case.harness.note(case.kind, "temporary file left after SIGKILL")


# 3. Special outputs -------------------------------------------------------------------------------

class FifoSink:
    """Reads and drops whatever is written into a FIFO, as a device like /dev/null would."""

    def __init__(self, path: Path):
        self.descriptor = os.open(path, os.O_RDONLY | os.O_NONBLOCK)
        self.stop = threading.Event()
        self.thread = threading.Thread(target=self.drain, daemon=True)
        self.thread.start()

    def drain(self) -> None:
        while not self.stop.is_set():
            ready, _, _ = select.select([self.descriptor], [], [], 0.05)
            if ready:
                try:
                    if not os.read(self.descriptor, 65536):
                        time.sleep(0.01)  # no writer yet, or it has gone
                except BlockingIOError:
                    pass

    def close(self) -> None:
        self.stop.set()
        self.thread.join()
        os.close(self.descriptor)


def output_target(case: Case, inputs: list[str]) -> tuple[str, bool]:
    """Makes the --csv target of case.variant; returns it and whether the tool must refuse it."""
    first = inputs[0]
    variant = case.variant
    if variant in ("fifo", "fifo-with-reader"):
        return case.fifo("out.csv"), True
    if variant == "folder":
        return case.folder("out.csv"), True
    if variant == "link-to-input":
        return case.symbolic_link(first, "out.csv"), True
    if variant == "input-by-dot-slash":
        return "./" + first, True
    if variant == "input-by-absolute-path":
        return str(case.dir / first), True
    if variant == "hard-link-to-input":
        return case.hard_link(first, "out.csv"), True
    if variant in ("read-only", "read-only-force"):
        return case.read_only(case.put("out.csv", b"old list\r\n")), variant == "read-only"
    if variant == "link-to-other-file":
        case.put("real.csv", b"old list\r\n")
        return case.symbolic_link("real.csv", "out.csv"), False
    return "out.csv", False  # a plain new file: the control


OUTPUT_VARIANTS = ["fifo", "fifo-with-reader", "folder", "link-to-input", "input-by-dot-slash",
                   "input-by-absolute-path", "hard-link-to-input", "read-only", "read-only-force",
                   "link-to-other-file", "new-file"]


def attack_special_output(case: Case) -> None:
    case.variant = case.rng.choice(OUTPUT_VARIANTS)
    inputs = [case.copy_in(path) for path in case.rng.sample(SAMPLES, case.rng.randint(1, 3))]
    target, refuse = output_target(case, inputs)
    force = [] if case.variant == "read-only" else ["--force"]
    sink = FifoSink(case.dir / target) if case.variant == "fifo-with-reader" else None
    try:
        outcome = case.run(["wires", "--yes", "--csv", target, *force, *inputs])
    finally:
        if sink:
            sink.close()
    case.expect_unchanged(inputs)
    case.expect_no_leftovers()
    if refuse:
        case.expect_error(outcome, (1,), [])
        if case.variant == "read-only":
            case.expect_unchanged(["out.csv"])
        return
    if case.variant == "read-only-force" and outcome.code == 1:
        case.expect_unchanged(["out.csv"])  # refusing a read-only file is as good as replacing it
        return
    if not case.expect(outcome.code == 0, f"{describe_code(outcome.code)} where 0 was expected"):
        return
    written = case.dir / ("real.csv" if case.variant == "link-to-other-file" else "out.csv")
    case.expect(written.is_file() and written.read_bytes() not in (b"", b"old list\r\n"),
                f"{written.name} does not hold the new list")
    if case.variant == "link-to-other-file":
        case.expect((case.dir / "out.csv").is_symlink(), "the link was replaced by a file")
    if case.variant == "read-only-force":
        case.expect(stat.S_IMODE(written.stat().st_mode) == 0o444, "the file's mode was not kept")


# 4. Absurd arguments and settings -----------------------------------------------------------------

BAD_NUMBERS = ["nan", "NaN", "-nan", "inf", "-inf", "Infinity", "1e400", "-1e400", "1e309"]


def with_bad_number(rng: random.Random, text: str) -> str:
    parts = text.split(",")
    parts[rng.randrange(len(parts))] = rng.choice(BAD_NUMBERS)
    return ",".join(parts)


def absurd_coordinates(case: Case) -> tuple[list[str], list[str]]:
    drawing = case.copy_in(SAMPLES[2])
    rng = case.rng
    where = rng.choice(["window", "diagram", "pick"])
    case.variant = "bad-" + where
    if where == "window":
        return ["terminals", "--yes", "--window", with_bad_number(rng, SAMPLE_TERMINALS_WINDOW), drawing], []
    if where == "diagram":
        diagram = with_bad_number(rng, "300,100")
        write = ["--write"] if rng.random() < 0.5 else []
        return ["terminals", "--yes", "--window", SAMPLE_TERMINALS_WINDOW, "--diagram", diagram, *write,
                drawing], []
    pick = rng.choice([",", ",,", " , ", ""])
    return ["terminals", "--yes", "--pick", pick, drawing], []


def absurd_drawings(case: Case) -> tuple[list[str], list[str]]:
    rng = case.rng
    drawing = case.copy_in(rng.choice(SAMPLES))
    case.variant = rng.choice(["missing", "folder", "twice", "twice-by-dot-slash", "twice-by-hard-link",
                               "twice-by-link"])
    # A drawing given twice would be counted twice by the lists; info may show it twice.
    lists = [["wires", "--yes"], ["relays", "--yes"]]
    command = rng.choice(lists + ([["info"]] if case.variant in ("missing", "folder") else []))
    if case.variant == "missing":
        return [*command, drawing, "missing.dxf"], ["missing.dxf"]
    if case.variant == "folder":
        return [*command, case.folder("folder.dxf")], ["folder.dxf"]
    if command[0] == "relays" and rng.random() < 0.5:
        command = ["relays", "--write", "--yes"]
    second = {"twice": drawing, "twice-by-dot-slash": "./" + drawing}.get(case.variant)
    if second is None:
        make = case.hard_link if case.variant == "twice-by-hard-link" else case.symbolic_link
        second = make(drawing, "again.dxf")
    return [*command, drawing, second], []


def settings_text(lines: list[str]) -> bytes:
    return ("[Settei]\r\n" + "".join(line + "\r\n" for line in lines)).encode()


def absurd_settings(case: Case) -> tuple[list[str], list[str]]:
    rng = case.rng
    name = "torvane.ini"
    case.variant = "settings-" + rng.choice(["missing", "binary", "utf16", "huge", "fifo", "zero-size",
                                             "negative-size", "nan-size", "infinite-size"])
    kind = case.variant.removeprefix("settings-")
    if kind == "binary":
        case.put(name, rng.randbytes(2000))
    elif kind == "utf16":
        case.put(name, settings_text(["WILAY=WIRE"]).decode().encode(rng.choice(["utf-16", "utf-16-le"])))
    elif kind == "huge":
        case.put(name, settings_text(["WILAY=WIRE"] + [f"; {'x' * 100}"] * 11000))
    elif kind == "fifo":
        case.fifo(name)
    elif kind != "missing":
        value = {"zero-size": "0", "negative-size": "-5", "nan-size": "nan", "infinite-size": "inf"}[kind]
        case.put(name, settings_text([f"{rng.choice(['TBBOXH', 'TBBOXW', 'TBTXTH', 'TBTXTW'])}={value}"]))
    drawing = case.copy_in(SAMPLES[2])
    commands = [
        ["wires", "--yes", drawing],
        ["terminals", "--yes", "--window", SAMPLE_TERMINALS_WINDOW, "--diagram", "300,100", drawing],
        ["settings"],
    ]
    if kind != "missing":  # saving to a new file is what --save is for
        commands.append(["settings", "--save"])
    command = rng.choice(commands)
    # The diagram sizes are checked where a diagram is drawn; "nan" and "inf" are no numbers to
    # the settings reader and give the default size. Elsewhere such a file is a good one.
    case.may_succeed = kind in ("nan-size", "infinite-size") or (
        kind in ("zero-size", "negative-size") and "--diagram" not in command)
    return ["--settings", name, *command], [name]


def attack_absurd_arguments(case: Case) -> None:
    make = case.rng.choice([absurd_coordinates, absurd_drawings, absurd_settings])
    case.may_succeed = False
    args, named = make(case)
    outcome = case.run(args)
    if case.may_succeed:
        if outcome.code is not None and outcome.code >= 0:  # a hang or a crash is counted already
            case.expect(outcome.code in (0, 1, 2), f"{describe_code(outcome.code)} where 0, 1 or 2 was expected")
        if "--save" not in args:  # --save rewrites the settings file with every key
            case.expect_unchanged()
        case.expect_no_leftovers()
        return
    case.expect_error(outcome, (1, 2), named)
    case.expect_unchanged()
    case.expect_no_leftovers()
    if case.variant == "settings-missing":
        case.expect(not (case.dir / "torvane.ini").exists(), "the missing settings file was created")


# 5. Links that lead astray -------------------------------------------------------------------------

def chattr(path: Path, flag: str) -> bool:
    return subprocess.run(["chattr", flag, str(path)], capture_output=True).returncode == 0


def attack_misleading_link(case: Case) -> None:
    """A --csv or a drawing named through links that the text seems to resolve one way and the
    system another, links of another user in a sticky shared folder (dangling or not), a link
    loop and a name too long: no input and no file of another is ever written."""
    rng = case.rng
    case.variant = rng.choice(["linked-folder-dotdot", "relays-through-dotdot", "others-link", "others-dangling",
                               "loop", "too-long"])
    case.folder("A")
    (case.dir / "A" / "x").mkdir()
    case.setup.append("mkdir A/x")
    case.folder("B")
    inputs = [case.copy_in(SAMPLES[0], "B/sheet1.dxf"), case.copy_in(SAMPLES[1], "B/sheet2.dxf")]
    case.symbolic_link("../A/x", "B/s")
    if case.variant == "relays-through-dotdot":
        case.copy_in(SAMPLES[0], "A/sheet1.dxf")
        case.symbolic_link("B/s/../sheet1.dxf", "linked.dxf")
        outcome = case.run(["relays", "--yes", "--write", "linked.dxf"])
        case.expect_unchanged(inputs)
        if outcome.code == 0:
            backup = case.dir / "A" / "sheet1.dxf.bak"
            case.expect(backup.is_file() and backup.read_bytes() == case.originals["A/sheet1.dxf"],
                        "the .bak named is not the drawing read")
            case.expect(str(backup.resolve()).encode() in outcome.stderr, "the message names another .bak")
        return
    if case.variant == "linked-folder-dotdot":
        if rng.random() < 0.5:
            case.put("A/sheet1.dxf", b"not an input")
        case.symbolic_link("B/s/../sheet1.dxf", "out.csv")
        case.run(["wires", "--yes", "--force", "--csv", "out.csv", *inputs])
    elif case.variant in ("others-link", "others-dangling"):
        if os.geteuid() != 0:
            case.harness.note(case.kind, "skipped: not root")
            return
        victim = case.put("victim.profile", b"private\n")
        case.folder("shared")
        os.chmod(case.dir / "shared", 0o1777)
        case.setup.append("chmod 1777 shared")
        target = str(case.dir / (victim if case.variant == "others-link" else "bash_login"))
        case.symbolic_link(target, "shared/markers.csv")
        os.lchown(case.dir / "shared" / "markers.csv", 65534, 65534)
        case.setup.append("chown -h 65534:65534 shared/markers.csv")
        outcome = case.run(["wires", "--yes", "--force", "--csv", "shared/markers.csv", *inputs])
        case.expect_error(outcome, (1,), ["shared/markers.csv"])
        case.expect(not (case.dir / "bash_login").exists(), "a file was created through another user's link")
    else:
        name = "loop.csv"
        if case.variant == "loop":
            case.symbolic_link("loop2.csv", name)
            case.symbolic_link(name, "loop2.csv")
        else:
            name = "n" * rng.choice([256, 300, 5000]) + ".csv"
        outcome = case.run(["wires", "--yes", "--force", "--csv", name, *inputs])
        case.expect_error(outcome, (1,), [name[:100]])
    case.expect_unchanged(inputs)
    case.expect_no_leftovers()


# 6. Racing writers and files changed under the tool ------------------------------------------------

def attack_racing_writer(case: Case) -> None:
    """Two saves of one drawing at once (relays --write, terminals --diagram --write), a drawing
    changed by another program while the tool runs, a CSV name made a link to an input during the
    scan, a private drawing watched while it is saved: no save lost without an error, the .bak
    the file as it was just before the write, nothing private readable."""
    rng = case.rng
    case.variant = rng.choice(["two-relays", "two-terminals", "changed-meanwhile", "csv-swapped", "private"])
    if case.variant in ("two-relays", "two-terminals"):
        if case.variant == "two-relays":
            drawing = case.copy_in(case.harness.any_drawing(rng), "drawing.dxf")
            args = ["relays", "--yes", "--write", drawing]
        else:
            drawing = case.copy_in(SAMPLES[2], "drawing.dxf")
            args = ["terminals", "--yes", "--window", SAMPLE_TERMINALS_WINDOW, "--diagram",
                    f"{rng.randint(0, 300)},{rng.randint(0, 200)}", "--write", drawing]
        started = time.monotonic()
        processes = [case.start(args), case.start(args)]
        outcomes = [case.finish(process, started) for process in processes]
        for outcome in outcomes:
            case.check_common(outcome)
        wrote = [outcome for outcome in outcomes if outcome.code == 0 and b"wrote" in outcome.stderr]
        now = (case.dir / drawing).read_bytes()
        backup = case.dir / (drawing + ".bak")
        original = case.originals[drawing]
        if len(wrote) == 2:
            # Two saves may both succeed only one after the other: the second read what the first
            # wrote, so the .bak holds the first save's drawing and the drawing both changes.
            once = reference_save(case, args, [drawing]).written[drawing]
            kept = backup.read_bytes() if backup.is_file() else None
            case.expect(kept not in (None, original) and now != kept and (once is None or kept == once),
                        "both saves said they wrote but the second did not build on the first: one save is lost")
        elif now != original:
            case.expect(backup.is_file() and backup.read_bytes() == original,
                        "the drawing was replaced but the .bak is not the original")
        case.expect_no_leftovers()
        return
    if case.variant == "changed-meanwhile":
        drawing = case.copy_in(case.harness.any_drawing(rng), "drawing.dxf")
        changed = case.originals[drawing] + b"\n"
        args = ["relays", "--yes", "--write", drawing]
        # What a save based on the drawing as it was makes: never to end up over the change.
        from_original = reference_save(case, args, [drawing]).written[drawing]
        started = time.monotonic()
        process = case.start(args)
        time.sleep(rng.random() * 0.05)
        (case.dir / "changed.other").write_bytes(changed)
        os.replace(case.dir / "changed.other", case.dir / drawing)
        outcome = case.finish(process, started)
        case.check_common(outcome)
        now = (case.dir / drawing).read_bytes()
        backup = case.dir / (drawing + ".bak")
        if from_original is not None and from_original not in (changed, case.originals[drawing]):
            case.expect(now != from_original or not backup.exists() or backup.read_bytes() != changed,
                        "the other program's change was overwritten by a save of the drawing read before it")
        case.expect(not backup.exists() or backup.read_bytes() in (case.originals[drawing], changed),
                    "the .bak is neither the drawing read nor the other program's")
        return
    if case.variant == "csv-swapped":
        inputs = [case.copy_in(path) for path in SAMPLES]
        started = time.monotonic()
        process = case.start(["wires", "--yes", "--force", "--csv", "out.csv", *inputs])
        time.sleep(rng.random() * 0.05)
        try:
            os.symlink(inputs[0], case.dir / "out.csv")
        except FileExistsError:
            pass
        outcome = case.finish(process, started)
        case.check_common(outcome)
        case.expect_unchanged(inputs)
        return
    # A private drawing: the temporary file must never be readable by others.
    drawing = case.copy_in(case.harness.any_drawing(rng), "private.dxf")
    os.chmod(case.dir / drawing, 0o600)
    case.setup.append(f"chmod 600 {drawing}")
    started = time.monotonic()
    process = case.start(["relays", "--yes", "--write", drawing])
    modes = set()
    while process.poll() is None and time.monotonic() - started < case.harness.timeout:
        for name in os.listdir(case.dir):
            if name.endswith(".tmp"):
                try:
                    modes.add(os.stat(case.dir / name).st_mode & 0o777)
                except FileNotFoundError:
                    pass
    outcome = case.finish(process, started)
    case.check_common(outcome)
    readable = sorted(oct(mode) for mode in modes if mode & 0o077)
    case.expect(not readable, f"the temporary file of a private drawing was readable by others: {readable}")
    case.expect(os.stat(case.dir / drawing).st_mode & 0o777 == 0o600, "the drawing lost its mode")


# 7. Places a save cannot use -----------------------------------------------------------------------

def attack_blocked_save(case: Case) -> None:
    """A .bak that is a folder or another user's file in a sticky shared folder, an immutable
    drawing, a save killed by SIGTERM in a folder whose path is longer than 4096 bytes: refused
    before any drawing is written (or removed after the signal), nothing else changed."""
    rng = case.rng
    case.variant = rng.choice(["bak-folder", "others-bak", "immutable", "long-path-sigterm"])
    if case.variant == "long-path-sigterm":
        # 22 folders of 200 bytes: the path is beyond 4096 bytes, so every step goes from a
        # descriptor of the folder above, and the tool is started inside the deepest one.
        part = "d" * 200
        deep = os.open(case.dir, os.O_RDONLY | os.O_DIRECTORY)
        for _ in range(22):
            os.mkdir(part, dir_fd=deep)
            below = os.open(part, os.O_RDONLY | os.O_DIRECTORY, dir_fd=deep)
            os.close(deep)
            deep = below
        case.setup.append(f"for i in $(seq 22); do mkdir {part} && cd {part}; done")
        with os.fdopen(os.open("drawing.dxf", os.O_WRONLY | os.O_CREAT, 0o644, dir_fd=deep), "wb") as file:
            file.write(case.harness.any_drawing(rng).read_bytes())
        line = f"for i in $(seq 22); do cd {part}; done; exec {shlex.quote(str(case.harness.cli))} relays --yes --write drawing.dxf"
        case.commands.append(line)
        process = subprocess.Popen(["sh", "-c", line], cwd=case.dir, env=case.harness.env, stdin=subprocess.DEVNULL,
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE, start_new_session=True)
        started = time.monotonic()
        deadline = started + case.harness.timeout
        while process.poll() is None and time.monotonic() < deadline:
            if any(name.endswith(".tmp") for name in os.listdir(deep)):
                process.send_signal(signal.SIGTERM)
                break
            time.sleep(0.0002)
        outcome = case.finish(process, started)
        case.check_common(outcome, signal.SIGTERM)
        left = sorted(name for name in os.listdir(deep) if name.endswith(".tmp"))
        case.expect(not left, f"temporary files left behind: {' '.join(left)}")
        os.close(deep)
        subprocess.run(["rm", "-rf", part], cwd=case.dir, check=False)
        return
    files = [case.copy_in(path) for path in SAMPLES]
    victim = files[rng.randrange(len(files))]
    folder = case.dir
    if case.variant == "bak-folder":
        case.folder(victim + ".bak")
    elif case.variant == "others-bak":
        if os.geteuid() != 0:
            case.harness.note(case.kind, "skipped: not root")
            return
        os.chmod(case.dir, 0o1777)
        case.setup.append("chmod 1777 .")
        case.put(victim + ".bak", b"another user's file\n")
        os.chown(case.dir / (victim + ".bak"), 65534, 65534)
        case.setup.append(f"chown 65534:65534 {victim}.bak")
    elif not chattr(folder / victim, "+i"):
        case.harness.note(case.kind, "skipped: chattr +i not possible here")
        return
    try:
        outcome = case.run(["relays", "--yes", "--write", *(["--force"] if rng.random() < 0.5 else []), *files])
    finally:
        if case.variant == "immutable":
            chattr(folder / victim, "-i")
    case.expect_error(outcome, (1,), [victim])
    case.expect_unchanged(files)
    backups = sorted(path.name for path in case.dir.glob("*.bak") if path.is_file())
    if case.variant == "others-bak":
        backups.remove(victim + ".bak")
    case.expect(not backups, f"a backup was made though nothing was saved: {' '.join(backups)}")
    case.expect_no_leftovers()


def wait_for_temporary_file_in(folder: Path, process: subprocess.Popen, seconds: float) -> bool:
    deadline = time.monotonic() + seconds
    while process.poll() is None and time.monotonic() < deadline:
        if any(name.endswith(".tmp") for name in os.listdir(folder)):
            return True
        time.sleep(0.0002)
    return False
# 5. Bounds: outputs that fail, drawings that cost too much, hostile names and numbers -----------

COMMANDS_ON_ONE_DRAWING = [["wires", "--yes", "--format", "json"], ["wires", "--yes"], ["relays", "--yes"],
                           ["relays", "--yes", "--write"], ["info"], ["check"],
                           ["terminals", "--window", SAMPLE_TERMINALS_WINDOW]]


def dxf_pairs(pairs: list[tuple[int, object]]) -> str:
    return "".join(f"{code}\n{value}\n" for code, value in pairs)


def r12_drawing(blocks: str, entities: str, layers: list[str] = ()) -> bytes:
    table = dxf_pairs([(0, "SECTION"), (2, "TABLES"), (0, "TABLE"), (2, "LAYER"), (70, len(layers) + 1),
                       (0, "LAYER"), (2, "0"), (70, 0), (62, 7), (6, "CONTINUOUS")])
    for name in layers:
        table += dxf_pairs([(0, "LAYER"), (2, name), (70, 0), (62, 7), (6, "CONTINUOUS")])
    table += dxf_pairs([(0, "ENDTAB"), (0, "ENDSEC")])
    text = (dxf_pairs([(0, "SECTION"), (2, "HEADER"), (9, "$ACADVER"), (1, "AC1009"), (0, "ENDSEC")]) + table +
            dxf_pairs([(0, "SECTION"), (2, "BLOCKS")]) + blocks + dxf_pairs([(0, "ENDSEC"), (0, "SECTION"), (2, "ENTITIES")]) +
            entities + dxf_pairs([(0, "ENDSEC"), (0, "EOF")]))
    return text.encode()


def attack_full_output(case: Case) -> None:
    args = case.rng.choice(COMMANDS_ON_ONE_DRAWING + [["settings"]])
    case.variant = args[0]
    drawing = case.copy_in(case.rng.choice(SAMPLES))
    full = args + ([] if args == ["settings"] else [drawing])
    case.commands.append(case.command_line(full) + " >/dev/full")
    started = time.monotonic()
    with open("/dev/full", "wb") as sink:
        process = subprocess.Popen([str(case.harness.cli), *full], cwd=case.dir, env=case.harness.env,
                                   stdin=subprocess.DEVNULL, stdout=sink, stderr=subprocess.PIPE,
                                   start_new_session=True)
        outcome = case.finish(process, started)
    case.check_common(outcome)
    if outcome.code is None:
        return
    case.expect(outcome.code == 1, f"{describe_code(outcome.code)} with standard output on a full disk")
    case.expect(b"cannot write standard output" in outcome.stderr, "no message about standard output")
    case.expect_unchanged()
    case.expect(not (case.dir / (drawing + ".bak")).exists(), "a drawing was written after its list was lost")


def block_bomb(rng: random.Random) -> tuple[bytes, str]:
    angle = rng.choice([0, 0, 30])
    blocks = dxf_pairs([(0, "BLOCK"), (2, "B0"), (70, 0), (10, 0), (20, 0), (30, 0)])
    for i in range(100):
        blocks += dxf_pairs([(0, "LINE"), (8, "0"), (10, i), (20, 0), (11, i), (21, 1)])
    blocks += dxf_pairs([(0, "ENDBLK")])
    for name, inner, count in (("B1", "B0", 100), ("B2", "B1", 100), ("TB", "B2", 4)):
        blocks += dxf_pairs([(0, "BLOCK"), (2, name), (70, 0), (10, 0), (20, 0), (30, 0)])
        for i in range(count):
            blocks += dxf_pairs([(0, "INSERT"), (8, "0"), (2, inner), (10, 0), (20, i * 0.01)])
        blocks += dxf_pairs([(0, "ENDBLK")])
    entities = "".join(dxf_pairs([(0, "INSERT"), (8, "WIRE"), (2, "TB"), (10, (i % 40) * 10), (20, (i // 40) * 10),
                                  (50, angle)]) for i in range(rng.choice([5, 100, 1000])))
    return r12_drawing(blocks, entities, ["WIRE"]), f"angle {angle}"


def attack_block_bomb(case: Case) -> None:
    data, what = block_bomb(case.rng)
    drawing = case.put("bomb.dxf", data)
    args = case.rng.choice(COMMANDS_ON_ONE_DRAWING) + [drawing]
    interrupt = case.rng.random() < 0.5
    case.variant = ("interrupted " if interrupt else "") + what
    if not interrupt:
        outcome = case.run(args)
        case.expect_error(outcome, (1,), ["bomb.dxf:"])
        case.expect_unchanged()
        return
    started = time.monotonic()
    process = case.start(args)
    time.sleep(case.rng.uniform(0.02, 0.5))
    signalled = time.monotonic()
    process.send_signal(signal.SIGINT)
    outcome = case.finish(process, started)
    case.check_common(outcome, signal.SIGINT)
    if outcome.code is None:
        return
    case.expect(outcome.code in (1, STOPPED), f"{describe_code(outcome.code)} after SIGINT")
    case.expect(time.monotonic() - signalled < 1.5, f"SIGINT acted only after {time.monotonic() - signalled:.1f} s")
    case.expect_unchanged()


def attack_escaped_names(case: Case) -> None:
    name = case.rng.choice(["red\x1b[31m.dxf", "two\nlines.dxf", "\x1b]0;title\x07\n.dxf"])
    drawing = case.copy_in(case.rng.choice(SAMPLES), name)
    args = case.rng.choice([["info"], ["relays", "--yes", "--write"], ["wires", "--yes", "--explain"], ["check"]])
    case.variant = args[0]
    outcome = case.run(args + [drawing])
    if outcome.code is None:
        return
    printed = outcome.stdout + outcome.stderr
    case.expect(b"\x1b" not in printed, "a raw ESC was printed")
    case.expect(name.encode() not in printed, "the name was printed raw")


def attack_hostile_patterns(case: Case) -> None:
    length = case.rng.choice([20_000, 200_000])
    long_name = "A" * length
    pattern = case.rng.choice(["*" + "A" * 2000 + "B", ",".join(["*A?B"] * 2000), "*A*A*A*A*A*A*A*A*A*B",
                               "~" + "?" * 3000 + "*B"])
    key = case.rng.choice(["WILAY", "TBLAY", "TBNAME", "RYLAY"])
    case.variant = key
    settings = case.put("hostile.ini", settings_text([f"{key}={pattern}"]))
    blocks = dxf_pairs([(0, "BLOCK"), (2, long_name), (70, 0), (10, 0), (20, 0), (30, 0), (0, "POINT"), (10, 0),
                        (20, 0), (0, "ENDBLK")])
    entities = "".join(dxf_pairs([(0, "LINE"), (8, long_name), (10, i), (20, 0), (11, i), (21, 5)]) +
                       dxf_pairs([(0, "INSERT"), (8, long_name), (2, long_name), (10, i), (20, 10)]) for i in range(20))
    drawing = case.put("long.dxf", r12_drawing(blocks, entities, [long_name]))
    args = case.rng.choice([["wires", "--yes"], ["relays", "--yes"], ["check"], ["terminals", "--window", "-1,-1,30,30"]])
    outcome = case.run(["--settings", settings] + args + [drawing])
    case.expect_unchanged()
    if outcome.code is not None and outcome.code == 1:
        case.expect(bool(outcome.stderr.strip()), "exit 1 without a message")


def attack_huge_values(case: Case) -> None:
    big = case.rng.choice(["1.7e308", "1.7976931348623157e308"])
    entities = dxf_pairs([(0, "LINE"), (8, "WIRE"), (10, big), (20, 100), (11, big), (21, 120)])
    entities += dxf_pairs([(0, "LINE"), (8, "WIRE"), (10, "-" + big), (20, 120), (11, big), (21, 120.5)])
    entities += dxf_pairs([(0, "LINE"), (8, "WIRE"), (10, "-" + big), (20, 100), (11, "-" + big), (21, 119.5)])
    drawing = case.put("huge.dxf", r12_drawing("", entities, ["WIRE"]))
    args = case.rng.choice([["check"], ["check", "--format", "csv"], ["wires", "--yes"], ["info"]])
    case.variant = " ".join(args)
    outcome = case.run(args + [drawing])
    if outcome.code is None or outcome.code == 1:
        return
    printed = (outcome.stdout + outcome.stderr).lower()
    case.expect(re.search(rb"\b-?(inf|nan)\b", printed) is None, "inf or nan was printed")


def attack_long_relay_name(case: Case) -> None:
    length = case.rng.choice([2_000, 100_000, 1_000_000])
    block = case.rng.choice(["COIL1", "ACON1", "BCON1"])
    case.variant = f"{block} {length}"
    blocks = dxf_pairs([(0, "BLOCK"), (2, block), (70, 2), (10, 0), (20, 0), (30, 0), (0, "LINE"), (8, "WIRE"),
                        (10, 0), (20, 0), (11, 0.5), (21, 0), (0, "ENDBLK")])
    entities = dxf_pairs([(0, "INSERT"), (8, "WIRE"), (66, 1), (2, block), (10, 5), (20, 5), (0, "ATTRIB"),
                          (8, "WIRE"), (10, 5), (20, 5), (40, 2.5), (1, "R" * length), (2, "NAME"), (70, 0),
                          (0, "SEQEND")])
    drawing = case.put("long.dxf", r12_drawing(blocks, entities, ["WIRE"]))
    outcome = case.run(["relays", "--yes", drawing])
    case.expect_unchanged()
    if outcome.code is None:
        return
    case.expect(outcome.code == 0, f"{describe_code(outcome.code)} for a relay sticking out of the limits")
    warning = re.search(rb"^warning: .*long\.dxf.*R{40}\.\.\..*not counted", outcome.stderr, re.MULTILINE)
    case.expect(warning is not None, "the relay sticking out of the limits was not reported")
    case.expect(len(outcome.stderr) < 4096, "the relay's whole name was printed")


def attack_neardist(case: Case) -> None:
    value = case.rng.choice(["nan", "inf", "-inf", "far", "1e999", "NaN"])
    case.variant = value
    settings = case.put("near.ini", settings_text(["WILAY=WIRE", "[Check]", f"NEARDIST={value}"]))
    drawing = case.copy_in(SAMPLES[0])
    outcome = case.run(["--settings", settings, "check", drawing])
    case.expect_error(outcome, (1,), ["NEARDIST", "near.ini"])


# Running ------------------------------------------------------------------------------------------

ATTACKS = {
    "damaged-drawings": attack_damaged_drawing,
    "killed-saves": attack_killed_save,
    "special-outputs": attack_special_output,
    "absurd-arguments": attack_absurd_arguments,
    "misleading-links": attack_misleading_link,
    "racing-writers": attack_racing_writer,
    "blocked-saves": attack_blocked_save,
    "full-output": attack_full_output,
    "block-bomb": attack_block_bomb,
    "escaped-names": attack_escaped_names,
    "hostile-patterns": attack_hostile_patterns,
    "huge-values": attack_huge_values,
    "neardist": attack_neardist,
    "long-relay-names": attack_long_relay_name,
}


def parse_options() -> argparse.Namespace:
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("cli", help="the built torvane-cli")
    parser.add_argument("gen", help="the built torvane-gen (tools/torvane-gen in the build folder)")
    parser.add_argument("--runs", type=int, default=300, help="attacks in all (default 300)")
    parser.add_argument("--seconds", type=float, default=600, help="stop starting attacks after this (default 600)")
    parser.add_argument("--seed", type=int, default=1, help="random seed (default 1)")
    parser.add_argument("--timeout", type=float, default=20, help="seconds one run may take (default 20)")
    parser.add_argument("--kinds", default=",".join(ATTACKS), help="kinds to run, comma-separated")
    parser.add_argument("--keep", action="store_true", help="keep the temporary folder even without failures")
    options = parser.parse_args()
    unknown = set(options.kinds.split(",")) - set(ATTACKS)
    if unknown:
        parser.error(f"unknown kinds: {', '.join(sorted(unknown))}; known: {', '.join(ATTACKS)}")
    for tool in (options.cli, options.gen):
        if not os.access(tool, os.X_OK):
            parser.error(f"{tool}: not an executable")
    return options


def run_attacks(harness: Harness, kinds: list[str], runs: int, seconds: float) -> float:
    started = time.monotonic()
    for number in range(runs):
        if time.monotonic() - started > seconds:
            break
        kind = kinds[number % len(kinds)]
        case = Case(harness, kind, number, random.Random(f"{harness.seed}-{number}"))
        try:
            ATTACKS[kind](case)
        except (OSError, subprocess.SubprocessError) as error:
            case.fail(f"the attack itself failed: {error!r}")
        harness.record(case)
    return time.monotonic() - started


def report(harness: Harness, kinds: list[str], elapsed: float) -> int:
    passed = failed = 0
    for kind in kinds:
        good, bad = harness.counts.get(kind, [0, 0])
        passed, failed = passed + good, failed + bad
        notes = ", ".join(f"{what}: {count}" for what, count in sorted(harness.notes.get(kind, {}).items()))
        print(f"{kind}: {good + bad} runs, {good} passed, {bad} failed" + (f" ({notes})" if notes else ""))
    seen: dict[tuple, list[Case]] = {}
    for case in harness.failures:
        problems = tuple(re.sub(r"\d+", "N", problem) for problem in case.problems)
        seen.setdefault((case.kind, case.variant, problems), []).append(case)
    for (kind, variant, _), cases in seen.items():
        first = cases[0]
        print(f"FAILED {kind}/{variant} ({len(cases)}x): {'; '.join(first.problems)}")
        print(f"    # in {harness.failures_dir / failure_folder(first)}")
        for line in first.setup:
            print(f"    {line}")
        for command in first.commands:
            print(f"    {command}")
    print(f"{passed + failed} runs in {elapsed:.0f} s, seed {harness.seed}; work folder {harness.root}")
    if failed:
        print(f"failures kept in {harness.failures_dir} (each with repro.sh and report.txt)")
    print(f"{passed} passed, {failed} failed")
    return 1 if failed else 0


def main() -> int:
    options = parse_options()
    harness = Harness(options)
    kinds = options.kinds.split(",")
    elapsed = run_attacks(harness, kinds, options.runs, options.seconds)
    status = report(harness, kinds, elapsed)
    if status == 0 and not options.keep:
        shutil.rmtree(harness.root, ignore_errors=True)
    return status


if __name__ == "__main__":
    sys.exit(main())
