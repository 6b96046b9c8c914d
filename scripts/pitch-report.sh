#!/usr/bin/env bash
# Renders the pitch report's fixed test signals through Mirrafex (Pitch on all three strips) and
# through Debian's rubberband-cli (R3 engine, a reference only), measures tuning, ghost lines,
# stereo leakage, formant error, pre-echo and more with build/tools/pitch-measure, prints a table
# side by side and writes spectrograms of both (sox). A report, not a pass/fail test.
#   scripts/pitch-report.sh [BUILD_DIR] [OUT_DIR]
# PITCH_REPORT_BEFORE=/path/to/another/mirrafex-render adds a column for an earlier build.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
out=${2:-$build/pitch-report}
render="$build/tools/mirrafex-render"
measure="$build/tools/pitch-measure"
before=${PITCH_REPORT_BEFORE:-}
for tool in "$render" "$measure"; do
  [ -x "$tool" ] || { echo "missing $tool: build the tools first" >&2; exit 1; }
done
peer=$(command -v rubberband || true)
[ -n "$peer" ] || echo "rubberband not found (scripts/setup.sh installs rubberband-cli): no peer column" >&2
mkdir -p "$out"

# signal, semitones, formant (1: keep the formants)
cases=(
  "sine110 5 0" "sine110 -7 0" "sine110 -12 0" "sine440 12 0"
  "sawtooth 5 0" "chord 5 0" "close 5 0" "close -5 0"
  "stereo 5 0" "vowel 7 1" "vowel -7 1" "plucks 5 0" "noise 0 0"
)

ours() { # renderer input output semitones formant
  local sets=(--set auto_gain=0)
  for strip in mid side_l side_r; do
    sets+=(--set "${strip}_effect=1" --set "${strip}_pitch=$4")
    [ "$5" = 1 ] && sets+=(--set "${strip}_pitch_formant=$((-$4))")
  done
  "$1" -q -c --seed 1 "${sets[@]}" "$2" "$3" >/dev/null 2>&1
}

theirs() { # input output semitones formant
  local options=(-q -3 -p "$3")
  [ "$4" = 1 ] && options+=(--formant)
  "$peer" "${options[@]}" "$1" "$2" >/dev/null 2>&1
}

header="signal           st  formant | Mirrafex"
[ -n "$before" ] && header+=" | before"
[ -n "$peer" ] && header+=" | rubberband -3"
echo "$header"
for c in "${cases[@]}"; do
  read -r name st formant <<<"$c"
  tag="$name${st}${formant/1/f}"
  tag=${tag/0/}
  input="$out/$name.wav"
  "$measure" signal "$name" "$input"
  ours "$render" "$input" "$out/$tag-mirrafex.wav" "$st" "$formant"
  line=$(printf '%-15s %4s  %-7s | %s' "$name" "$st" "$([ "$formant" = 1 ] && echo kept || echo moved)" \
    "$("$measure" "$name" "$st" "$input" "$out/$tag-mirrafex.wav")")
  if [ -n "$before" ]; then
    ours "$before" "$input" "$out/$tag-before.wav" "$st" "$formant"
    line+=" | $("$measure" "$name" "$st" "$input" "$out/$tag-before.wav")"
  fi
  if [ -n "$peer" ]; then
    theirs "$input" "$out/$tag-rubberband.wav" "$st" "$formant"
    line+=" | $("$measure" "$name" "$st" "$input" "$out/$tag-rubberband.wav")"
  fi
  echo "$line"
done

# Spectrograms of the signals where placement shows: the chord, the close pair and the vowel.
for tag in chord5 close5 vowel7f; do
  for who in mirrafex before rubberband; do
    wav="$out/$tag-$who.wav"
    [ -f "$wav" ] && sox -V1 "$wav" -n remix 1 trim 1 3 gain -n -3 rate 16k spectrogram -x 900 -y 513 -z 100 \
      -t "$tag $who" -o "$out/$tag-$who.png"
  done
done
echo "renders and spectrograms in $out"
