#!/usr/bin/env bash
# Builds everything with warnings as errors and runs every test; then runs the unit tests
# again under AddressSanitizer + UndefinedBehaviorSanitizer, and the thread race test under
# ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

scripts/setup.sh

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DMIRRAFEX_WERROR=ON -DMIRRAFEX_BUILD_BENCH=ON
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure --no-tests=error -j"$jobs"
# The preset file reader under libFuzzer for a bounded time (exit 77: no clang, skipped).
tests/fuzz/preset-fuzz.sh build-fuzz 25 || [ $? -eq 77 ]

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMIRRAFEX_WERROR=ON -DMIRRAFEX_SANITIZE=ON \
  -DMIRRAFEX_BUILD_PLUGIN=OFF
cmake --build build-asan -j"$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure --no-tests=error -j"$jobs" -LE no-sanitizer

# Parameters and state set from one thread while another processes, under ThreadSanitizer; only
# that test and what it links are built.
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMIRRAFEX_WERROR=ON -DMIRRAFEX_SANITIZE_THREAD=ON \
  -DMIRRAFEX_BUILD_TOOLS=OFF
cmake --build build-tsan -j"$jobs" --target thread_race_tests
TSAN_OPTIONS=halt_on_error=1 ctest --test-dir build-tsan --output-on-failure --no-tests=error -L thread

# The Windows x64 build (mingw-w64), its unit and VST3 conformance tests run under wine, and the
# Windows plug-in in a Windows host against the Linux one in the Linux host.
scripts/cross-windows.sh build-windows build

scripts/check-format.sh
