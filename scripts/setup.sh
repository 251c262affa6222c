#!/usr/bin/env bash
# Sets up a Debian machine for Torvane and builds it.
#   scripts/setup.sh [PRESET]     PRESET: release (default), debug, asan or mingw
# Installs the Debian packages the preset needs (only those that are missing, so a second run takes
# seconds), then configures the preset into build/PRESET and builds it: for release the programs
# and what their installation and package hold (torvane-cli, torvane, torvane-gen, the manual pages,
# completions and icons); for the others every target, the tests and benchmarks among them.
set -euo pipefail

preset="${1:-release}"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# The build (configuring any preset finds GoogleTest and Google Benchmark), the desktop program's
# translations (Qt's translation tools and Qt's own texts in every language) and Japanese font, and
# what the installation and the package are made with.
packages=(
  g++ cmake ninja-build pkgconf binutils
  libboost-dev libcli11-dev libfmt-dev nlohmann-json3-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  python3 qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-l10n-tools qt6-translations-l10n libgl-dev
  fonts-noto-cjk
  librsvg2-bin gzip dpkg-dev file
)

# The tests: DXF files written by ezdxf and LibreCAD's, and the package's validators (desktop entry,
# AppStream, lintian, manual pages, completions).
if [[ $preset != release ]]; then
  packages+=(python3-ezdxf librecad-data
             desktop-file-utils appstream lintian man-db bash-completion zsh fakeroot)
fi

# The Windows cross build (preset mingw): MinGW-w64, GoogleTest's sources to build for Windows,
# Wine to run the tests, and ccache, which scripts/bench-com.sh builds through when present.
if [[ $preset == mingw ]]; then
  packages+=(g++-mingw-w64-x86-64 googletest wine64 wine ccache)
fi

source "$root/scripts/packages.sh"
install_missing_packages "${packages[@]}"

cd "$root"
cmake --preset "$preset" >/dev/null
if [[ $preset == release ]]; then
  cmake --build --preset "$preset" -j "$(nproc)" --target torvane-cli torvane torvane-gen torvane_install_files
else
  cmake --build --preset "$preset" -j "$(nproc)"
fi
