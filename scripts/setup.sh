#!/usr/bin/env bash
# Sets up a Debian machine for Torvane and builds it.
#   scripts/setup.sh [PRESET]     PRESET: release (default), debug, asan or mingw
# Installs the Debian packages the build, the tests and the benchmarks need (only those that are
# missing, so a second run takes seconds), then configures and builds the preset into build/PRESET.
set -euo pipefail

preset="${1:-release}"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

packages=(
  g++ cmake ninja-build pkgconf binutils
  libboost-dev libcli11-dev libfmt-dev nlohmann-json3-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  python3 python3-ezdxf librecad-data
  qt6-base-dev qt6-base-dev-tools libgl-dev fonts-noto-cjk
)

# The Windows cross build (preset mingw): MinGW-w64, GoogleTest's sources to build for Windows,
# Wine to run the tests, and ccache, which scripts/bench-com.sh builds through when present.
if [[ $preset == mingw ]]; then
  packages+=(g++-mingw-w64-x86-64 googletest wine64 wine ccache)
fi

source "$root/scripts/packages.sh"
install_missing_packages "${packages[@]}"

cd "$root"
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$(nproc)"
