#!/usr/bin/env bash
# Sets up, builds and runs every test.
#   scripts/test.sh [PRESET]      PRESET: debug (default), asan (AddressSanitizer + UBSan) or
#                                 mingw (the Windows cross build, its tests under Wine)
set -euo pipefail

preset="${1:-debug}"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

"$root/scripts/setup.sh" "$preset"
cd "$root"
ctest --preset "$preset"
