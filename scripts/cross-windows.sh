#!/usr/bin/env bash
# Cross-builds the Windows x64 VST3, the unit and conformance tests and the JUCE test host with
# mingw-w64, checks the module's exports, and runs the tests under wine.
# Usage: scripts/cross-windows.sh [BUILD_DIR [LINUX_BUILD_DIR]]
# With LINUX_BUILD_DIR (a Linux build of the project as scripts/test.sh makes it) the tests also
# compare the Windows plug-in in the Windows host with that build's plug-in in its Linux host.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-windows}
linux_build=${2:+$(realpath "$2")}
jobs=$(nproc)

# A wine prefix of our own in the build tree, quiet and without a display.
export WINEPREFIX="$PWD/$build/wineprefix"
mkdir -p "$WINEPREFIX"
export WINEARCH=win64
export WINEDEBUG=-all
unset DISPLAY
# Wine's helper processes inherit stdout, so a pipe (the test discovery during the build, ctest)
# waits until the wine server exits: run a persistent server for the whole script, stop it at the end.
wineserver -p </dev/null >/dev/null 2>&1
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT
wine wineboot --init </dev/null >/dev/null 2>&1

cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release \
  -DMIRRAFEX_WERROR=ON -DMIRRAFEX_BUILD_TOOLS=OFF -DMIRRAFEX_BUILD_BENCH=OFF -DMIRRAFEX_LINUX_BUILD_DIR="$linux_build"
cmake --build "$build" -j"$jobs"
if [ -n "$linux_build" ]; then
  cmake --build "$linux_build" --target cross_platform_host_tests -j"$jobs"
fi

module="$build/bin/Mirrafex.vst3/Contents/x86_64-win/Mirrafex.vst3"
exports=$(x86_64-w64-mingw32-objdump -p "$module" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p')
for name in GetPluginFactory InitDll ExitDll DllMain; do
  if ! grep -qw "$name" <<<"$exports"; then
    echo "$module does not export $name" >&2
    exit 1
  fi
done
echo "$module exports GetPluginFactory, InitDll, ExitDll, DllMain"

# Now and then wine fails to start a process at all (no output, exit within milliseconds); one
# retry keeps that from failing the run. The tests themselves are deterministic, and run natively too.
ctest --test-dir "$build" --output-on-failure --no-tests=error --repeat until-pass:2 -j"$jobs"
