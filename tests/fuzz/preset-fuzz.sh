#!/usr/bin/env bash
# Fuzzes the preset file reader with libFuzzer for a bounded time, seeded with the factory
# presets written out as files. Any crash, sanitizer report or broken invariant fails.
#
#   tests/fuzz/preset-fuzz.sh BUILD_DIR [SECONDS]
#
# Exit codes: 0 no finding, 1 a finding or a build failure (the input is kept in BUILD_DIR),
# 77 clang is missing.
set -euo pipefail

build_dir=${1:?usage: $0 BUILD_DIR [SECONDS]}
seconds=${2:-25}
here=$(cd "$(dirname "$0")" && pwd)
compiler=$(command -v clang++-14 || command -v clang++ || true)
[[ -n "$compiler" ]] || { echo "missing clang++: skipped"; exit 77; }

cmake -S "$here" -B "$build_dir" -DCMAKE_CXX_COMPILER="$compiler" >/dev/null
cmake --build "$build_dir" -j2 >/dev/null
build_dir=$(cd "$build_dir" && pwd)

seeds="$build_dir/seeds"
corpus="$build_dir/corpus"
rm -rf "$seeds"
mkdir -p "$seeds" "$corpus"
"$build_dir/write_preset_seeds" "$seeds"
: >"$seeds/empty.mxp"

cd "$build_dir"
./preset_reader_fuzz -max_total_time="$seconds" -max_len=8192 -print_final_stats=1 "$corpus" "$seeds" \
    >fuzz.log 2>&1 || { tail -40 fuzz.log; exit 1; }
grep -E "^stat::number_of_executed_units" fuzz.log || true
echo "no finding in $seconds s"
