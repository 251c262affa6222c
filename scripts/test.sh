#!/usr/bin/env bash
# Sets up, builds and runs every test.
#   scripts/test.sh [PRESET]      PRESET: debug (default) or asan (AddressSanitizer + UBSan)
set -euo pipefail

preset="${1:-debug}"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

"$root/scripts/setup.sh" "$preset"
cd "$root"
ctest --preset "$preset"
