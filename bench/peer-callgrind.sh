#!/usr/bin/env bash
# The peer benchmark in instructions instead of time (steadier on a shared machine): runs
# mirrafex_peer_bench under callgrind, where each processor's run calls land in a dump of their own,
# and prints millions of instructions per second of audio and Mirrafex's count over the peer's.
#
#   bench/peer-callgrind.sh [BUILD_DIR [SECONDS [--only NAME] [--block N]]]
set -euo pipefail
build=${1:-build}
seconds=${2:-10}
shift $(($# < 2 ? $# : 2))
bench="$build/bench/mirrafex_peer_bench"
[ -x "$bench" ] || { echo "no $bench: configure with -DMIRRAFEX_BUILD_BENCH=ON and build it" >&2; exit 1; }

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
# The demo signal made natively: under valgrind its synthesis alone would take a minute.
"$build/tools/make-demo-signal" "$out/demo.wav" 8
if ! valgrind --tool=callgrind --instr-atstart=no --collect-atstart=no --callgrind-out-file="$out/counts" \
  "$bench" --callgrind --seconds "$seconds" --input "$out/demo.wav" "$@" > "$out/bench.log" 2>&1; then
  cat "$out/bench.log" >&2
  exit 1
fi

echo "callgrind instruction counts of the plug-ins' run calls, $seconds s of the demo signal per processor"
echo
echo "| Mirrafex | Minstr/s | peer Minstr/s | ratio |"
echo "|---|---|---|---|"
# Every dump names its processor ("<configuration>/mirrafex" or "/peer") and its total count.
for dump in $(cd "$out" && ls counts.* | sort -t. -k2 -n); do
  awk '/^desc: Trigger: Client Request: /{sub(/^desc: Trigger: Client Request: /, ""); name=$0}
       /^(summary|totals):/{count=$2} END{print name "\t" count}' "$out/$dump"
done | awk -F'\t' -v seconds="$seconds" '
  { split($1, part, "/"); config=part[1]; side=part[2]
    if (!(config in seen)) { seen[config]=1; order[++n]=config }
    count[config, side]=$2 / seconds / 1e6 }
  END { for (i = 1; i <= n; ++i) { c=order[i]; m=count[c, "mirrafex"]
          if ((c, "peer") in count) printf "| %s | %.1f | %.1f | **%.2f** |\n", c, m, count[c, "peer"], m / count[c, "peer"]
          else printf "| %s | %.1f | | |\n", c, m } }'
