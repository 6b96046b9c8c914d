#!/usr/bin/env bash
# Resident memory that each further plug-in instance adds to a host process, for the VST3 and the
# LV2 build at 44.1, 48 and 96 kHz: the JUCE test host loads the plug-in, runs one instance, then
# adds more instances one by one (created, prepared and run for a block, as a host adds the plug-in
# to more tracks) and reports the mean. Linux only (it reads /proc/self/statm).
#
#   bench/instance-memory.sh [BUILD_DIR [INSTANCES]]
set -euo pipefail
build=${1:-build}
instances=${2:-8}
host=$(find "$build/tests/hosts/juce-host" -name mirrafex-juce-host -type f -perm -u+x 2>/dev/null | head -n 1)
[ -n "$host" ] || { echo "no JUCE test host in $build: build the target mirrafex-juce-host" >&2; exit 1; }
[ -d "$build/bin/Mirrafex.vst3" ] && [ -d "$build/bin/Mirrafex.lv2" ] \
  || { echo "no plug-ins in $build/bin: build Mirrafex-vst3 and Mirrafex-lv2" >&2; exit 1; }

# Only the LV2 bundle on LV2_PATH (the VST3 bundle beside it has no LV2 manifest).
lv2Path=$(mktemp -d)
trap 'rm -rf "$lv2Path"' EXIT
ln -s "$(realpath "$build/bin/Mirrafex.lv2")" "$lv2Path/Mirrafex.lv2"

# The mean line reads: "per further instance (mean of N): A kB created, B kB prepared and run, C kB in all".
perInstance() {
  local line
  line=$("$host" memory "$@" --instances "$instances" | grep '^per further instance') \
    || { echo "the host failed: $*" >&2; exit 1; }
  awk '{for (i = 1; i <= NF; ++i) if ($i == "kB") v[++n] = $(i - 1); printf "%.2f | %.2f | %.2f", v[1] / 1024, v[2] / 1024, v[3] / 1024}' \
    <<< "$line"
}

echo "resident memory per further instance, mean of $instances, MB (created | prepared and run | in all)"
echo
echo "| rate | VST3 created | VST3 prepared | VST3 in all | LV2 created | LV2 prepared | LV2 in all |"
echo "|---|---|---|---|---|---|---|"
for rate in 44100 48000 96000; do
  vst3=$(perInstance vst3 "$build/bin/Mirrafex.vst3" --rate "$rate")
  lv2=$(LV2_PATH="$lv2Path" perInstance lv2 urn:vordel92:mirrafex --rate "$rate")
  echo "| $rate | $vst3 | $lv2 |"
done
