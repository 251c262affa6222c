#!/usr/bin/env bash
# The desktop program's command line: help and version answered without any display, usage errors
# refused with exit code 2 and a message naming what was wrong, before a window opens.
#   command_line_test.sh PATH/TO/torvane
set -uo pipefail
program=$1
passed=0 failed=0

# expect CASE EXIT OUTPUT-PATTERN ARGUMENT...: the exit code and a text that stdout + stderr hold.
expect() {
    local name=$1 code=$2 pattern=$3
    shift 3
    local output status
    output=$("$program" "$@" 2>&1)
    status=$?
    if [[ $status -eq $code && $output == *"$pattern"* ]]; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
        echo "FAIL $name: torvane $* gave exit $status (expected $code) and:" >&2
        echo "$output" | head -20 >&2
    fi
}

# No display of any kind: help and version must not reach the window system.
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
expect version 0 "torvane 1." --version
expect version-short 0 "torvane 1." -v
expect help 0 "--lang <ja|en>" --help
expect help-short 0 "DRAWING..." -h
expect help-after-drawings 0 "Usage:" drawing.dxf --help

# Usage errors are found once the window system is up, before any window is shown.
export QT_QPA_PLATFORM=offscreen
expect unknown-option 2 "bogus" --bogus
expect unknown-language 2 "unknown language 'fr'" --lang fr
expect language-without-value 2 "lang" --lang

echo "$passed passed, $failed failed"
((failed == 0))
