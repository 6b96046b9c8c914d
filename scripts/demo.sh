#!/usr/bin/env bash
# Renders the built-in demo signal (drums and chords, made by make-demo-signal) through a few telling
# settings into demo-out/, with a spectrogram PNG per render.
#
#   scripts/demo.sh [BUILD_DIR]     BUILD_DIR defaults to build/ in the repository; build it first.
#
# Needs sox for the spectrograms. Renders are latency-compensated, so they line up with the input,
# and seeded, so every run writes the same audio.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
render=$build/tools/mirrafex-render
make_signal=$build/tools/make-demo-signal
out=$root/demo-out

fail() {
    echo "demo.sh: $*" >&2
    exit 1
}

[[ -x $render && -x $make_signal ]] ||
    fail "no mirrafex-render in '$build/tools'; build first: cmake -S . -B build && cmake --build build -j2"
command -v sox >/dev/null || fail "sox is needed for the spectrograms (apt-get install sox)"
mkdir -p "$out"

written=()

spectrogram() { # NAME TITLE
    sox -V1 "$out/$1.wav" -n spectrogram -t "$2" -o "$out/$1.png"
    written+=("$out/$1.wav" "$out/$1.png")
}

render() { # NAME TITLE OPTION...
    local name=$1 title=$2 log
    shift 2
    if ! log=$("$render" -q -c --seed 1 "$@" "$out/input.wav" "$out/$name.wav" 2>&1); then
        printf '%s\n' "$log" >&2
        fail "rendering $name failed"
    fi
    spectrogram "$name" "$title"
}

# Exponential steps from 150 Hz to 12 kHz across the signal, as automation on all three strips.
sweep_steps() {
    awk 'BEGIN {
        steps = 32; seconds = 8
        for (i = 0; i < steps; i++) {
            t = i * seconds / steps
            hz = 150 * exp(log(12000 / 150) * i / (steps - 1))
            for (c = 1; c <= 3; c++) {
                strip = c == 1 ? "mid" : c == 2 ? "side_l" : "side_r"
                printf "--at\n%.3f:%s_filter_cutoff=%.0f\n", t, strip, hz
            }
        }
    }'
}

"$make_signal" "$out/input.wav" 8
spectrogram input "Demo input: drums in the centre, chords and hats spread wide"

render side-reverb "Reverb on the sides only: 3.5 s, 60 % wet" -t 3 \
    -s side_l_effect=4 -s side_r_effect=4 \
    -s side_l_reverb_decay=3.5 -s side_r_reverb_decay=3.5 \
    -s side_l_reverb_mix=60 -s side_r_reverb_mix=60

render mid-amp "Amp on the mid only: 24 dB drive, 4 kHz tone" \
    -s mid_effect=3 -s mid_amp_drive=24 -s mid_amp_tone=4000

mapfile -t sweep < <(sweep_steps)
render filter-sweep "Resonant low-pass swept from 150 Hz to 12 kHz on every strip" \
    -s mid_effect=2 -s side_l_effect=2 -s side_r_effect=2 \
    -s mid_filter_mode=1 -s side_l_filter_mode=1 -s side_r_filter_mode=1 \
    -s mid_filter_reso=60 -s side_l_filter_reso=60 -s side_r_filter_reso=60 \
    "${sweep[@]}"

render sides-octaves "Pitch on the sides: left side up an octave, right side down an octave" \
    -s side_l_effect=1 -s side_r_effect=1 -s side_l_pitch=12 -s side_r_pitch=-12

echo "wrote:"
for file in "${written[@]}"; do
    echo "  ${file#"$root"/}"
done
