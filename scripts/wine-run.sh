#!/usr/bin/env bash
# Runs a Windows program of the cross build under Wine, headless, in a Wine prefix inside the
# build tree (build/mingw/wineprefix unless WINEPREFIX is set). The prefix is made on first use:
# wineboot, then a wait for the wine server, then the null graphics driver (windows without a
# display) set before any program starts.
#   scripts/wine-run.sh PROGRAM.exe [ARGS...]
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export WINEPREFIX="${WINEPREFIX:-$root/build/mingw/wineprefix}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
unset DISPLAY WAYLAND_DISPLAY
wine="$(command -v wine64 || { [[ -x /usr/lib/wine/wine64 ]] && echo /usr/lib/wine/wine64; } || command -v wine)"

# One set-up at a time: tests may start in parallel.
mkdir -p "$(dirname "$WINEPREFIX")"
exec 9>"$WINEPREFIX.lock"
flock 9
if [[ ! -f "$WINEPREFIX/.torvane-ready" ]]; then
  "$wine" wineboot -i >/dev/null 2>&1 || true
  wineserver -w
  "$wine" reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1
  wineserver -w
  touch "$WINEPREFIX/.torvane-ready"
fi
flock -u 9

exec "$wine" "$@"
