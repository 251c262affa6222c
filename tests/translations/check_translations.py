#!/usr/bin/env python3
"""Checks the translation files of the program's texts (translations/torvane_<language>.ts).

Every text has a finished, non-empty translation that uses the same placeholders as its pattern:
each of %1..%n exactly as often, nothing else. (The core's texts are all in the context
"torvane": USER_TEXT checks that where the code is compiled.) A pattern
numbers its placeholders without a gap, as the front end fills them with QString::arg.

With --update-script scripts/update-translations.sh the files are also compared with what lupdate
gathers from the sources now (the script run with --into a temporary folder): a text marked in the
code but missing from the files, or kept in the files but gone from the code, is an error.

Exits 1 naming each fault, 0 when there is none.
"""
import argparse
import collections
import pathlib
import re
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

PLACEHOLDER = re.compile(r"%(\d{1,2})")


def placeholders(text):
    return collections.Counter(int(n) for n in PLACEHOLDER.findall(text))


def messages(path):
    """(context, source, translation element) of every message of the file."""
    root = ET.parse(path).getroot()
    for context in root.iter("context"):
        name = context.findtext("name")
        for message in context.iter("message"):
            yield name, message.findtext("source") or "", message.find("translation")


def faults_of(path):
    faults = []
    for context, source, translation in messages(path):
        where = f"{path.name}: {context}: {source!r}"
        numbers = placeholders(source)
        if numbers and sorted(numbers) != list(range(1, max(numbers) + 1)):
            faults.append(f"{where}: the placeholders are not numbered %1..%{max(numbers)} without a gap")
        if translation is None or translation.get("type") is not None:
            kind = "no" if translation is None else translation.get("type")
            faults.append(f"{where}: {kind} translation")
            continue
        text = translation.text or ""
        if not text and source:
            faults.append(f"{where}: the translation is empty")
        elif placeholders(text) != numbers:
            faults.append(f"{where}: the translation {text!r} has other placeholders than the pattern")
    return faults


def sources(path):
    return {(context, source) for context, source, _ in messages(path)}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("ts_files", nargs="+", type=pathlib.Path)
    parser.add_argument("--update-script", type=pathlib.Path, help="scripts/update-translations.sh")
    args = parser.parse_args()
    with tempfile.TemporaryDirectory() as now:
        if args.update_script:
            subprocess.run([args.update_script, "--into", now], check=True)
        return check(args.ts_files, pathlib.Path(now) if args.update_script else None)


def check(ts_files, now):
    faults = []
    for path in ts_files:
        if not any(True for _ in messages(path)):
            faults.append(f"{path.name}: holds no text")
        faults += faults_of(path)
        if now:
            current = sources(now / path.name)
            kept = sources(path)
            faults += [f"{path.name}: {s!r} is marked in the sources but not in the file" for _, s in current - kept]
            faults += [f"{path.name}: {s!r} is in the file but no source marks it" for _, s in kept - current]
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
