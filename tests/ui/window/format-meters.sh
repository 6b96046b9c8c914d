#!/usr/bin/env bash
# The editor of each built plug-in format in a host that plays audio through it, under a private
# Xvfb server. In each, a click turns auto gain off, then the host closes the editor and opens a
# new one. Where the editor reaches its plug-in instance (CLAP, VST3) the new editor's meters show
# the test signal (a sine in the mid, noise in the sides) and its undo button is lit, because the
# undo history stayed with the instance; where it cannot (LV2, whose editor is a library of its
# own) the meters stay hidden. (JUCE's LV2 editor window passes no pointer events to the editor
# under Xvfb, so the LV2 run cannot show the click; the editor keeping its own history is what
# the editor harness's tests see.) Pictures land in BUILD_DIR/ui-format-meters.
#
#   tests/ui/window/format-meters.sh BUILD_DIR
#
# Exit codes: 0 passed, 1 failed, 77 the tools are missing (Xvfb, import, xdotool, the CLAP host).
set -euo pipefail

build_dir=$(cd "${1:?usage: $0 BUILD_DIR}" && pwd)
bin="$build_dir/bin"
out_dir="$build_dir/ui-format-meters"
for tool in Xvfb import convert xdotool; do
    command -v "$tool" >/dev/null || { echo "missing $tool: skipped"; exit 77; }
done
[[ -x "$bin/mirrafex-clap-editor-host" ]] || { echo "missing the CLAP editor host: skipped"; exit 77; }
mkdir -p "$out_dir"
work=$(mktemp -d "${TMPDIR:-/tmp}/mirrafex-format-meters.XXXXXX")

# shellcheck source=tests/ui/window/private-xvfb.sh
source "$(dirname "$0")/private-xvfb.sh"
start_private_xvfb 171 210 1200x800x24 "$work/xvfb.log" || exit 1
host_pid=""
cleanup() {
    if [[ -n "$host_pid" ]]; then kill "$host_pid" 2>/dev/null || true; fi
    kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# "r g b" of one pixel of a picture.
pixel() { convert "$1" -format "%[fx:int(255*p{$2,$3}.r)] %[fx:int(255*p{$2,$3}.g)] %[fx:int(255*p{$2,$3}.b)]" info:; }
# Places in design units (the editors open at 900 x 700, at the screen's top left): inside the
# mid's output bar near its start, inside Side L's, the correlation bar right of its middle, the
# shaft of the undo button's arrow, the auto gain toggle.
mid_meter=(372 622)
side_meter=(84 622)
correlation=(170 71)
undo_arrow=(393 30)
auto_gain=(790 72)
is_mid_colour() { read -r r g b <<<"$(pixel "$1" "${mid_meter[@]}")"; ((r > 180 && g > 100 && g < 200 && b < 110)); }
is_side_colour() { read -r r g b <<<"$(pixel "$1" "$2" "$3")"; ((r < 110 && g > 150 && b > 140)); }
is_panel() { read -r r g b <<<"$(pixel "$1" "${mid_meter[@]}")"; ((r < 60 && g < 60 && b < 70)); }
is_lit() { read -r r g b <<<"$(pixel "$1" "${undo_arrow[@]}")"; ((r > 150 && g > 150 && b > 150)); }
is_off() { read -r r g b <<<"$(pixel "$1" "${auto_gain[@]}")"; ((g < 100)); }

# Runs a host that prints "editor" once its editor shows and "reopened" after opening it again:
# clicks auto gain in the first editor, and calls `picture` once the second one has settled.
drive() { # log, picture command...
    local log=$1
    shift
    for _ in $(seq 100); do
        grep -q '^editor' "$log" 2>/dev/null && break
        sleep 0.1
    done
    sleep 1.5
    xdotool mousemove 828 72 click 1
    for _ in $(seq 100); do
        grep -q '^reopened' "$log" 2>/dev/null && break
        sleep 0.1
    done
    sleep 2 # the meters settle over about a second
    "$@"
}
checks() { # picture, format, linked (the editor reaches the instance) or alone
    if [[ $3 == linked ]]; then
        check "$2: the click in the first editor turned auto gain off" is_off "$1"
        check "$2: the mid's output meter shows the sine" is_mid_colour "$1"
        check "$2: Side L's output meter shows the noise" is_side_colour "$1" "${side_meter[@]}"
        check "$2: the correlation meter shows a positive correlation" is_side_colour "$1" "${correlation[@]}"
        check "$2: the reopened editor can undo the first one's click" is_lit "$1"
    else
        check "$2: the meters stay hidden" is_panel "$1"
    fi
}

# CLAP: our own small host, which writes the picture itself at its end.
"$bin/mirrafex-clap-editor-host" "$bin/Mirrafex.clap" 7 3.5 "$work/clap.ppm" >"$work/clap.log" 2>&1 &
host_pid=$!
drive "$work/clap.log" true
if ! wait "$host_pid"; then
    cat "$work/clap.log"
    echo "FAIL clap: the host failed"
    exit 1
fi
host_pid=""
convert "$work/clap.ppm" "$out_dir/clap.png"
checks "$out_dir/clap.png" clap linked

# VST3 and LV2 through JUCE's hosting, pictured from the screen while they play.
juce_shot() { # format, plugin, picture
    "$bin/mirrafex-juce-editor-host" "$1" "$2" 7 3.5 >"$work/$1.log" 2>&1 &
    host_pid=$!
    drive "$work/$1.log" import -window root -crop 900x700+0+0 +repage "$3"
    wait "$host_pid" || { cat "$work/$1.log"; echo "FAIL $1: the host failed"; failures=$((failures + 1)); }
    host_pid=""
}
if [[ -x "$bin/mirrafex-juce-editor-host" ]]; then
    juce_shot vst3 "$bin/Mirrafex.vst3" "$out_dir/vst3.png"
    checks "$out_dir/vst3.png" vst3 linked
    mkdir -p "$work/lv2"
    ln -s "$bin/Mirrafex.lv2" "$work/lv2/Mirrafex.lv2"
    LV2_PATH="$work/lv2" juce_shot lv2 urn:vordel92:mirrafex "$out_dir/lv2.png"
    checks "$out_dir/lv2.png" lv2 alone
else
    echo "skip vst3 and lv2: no JUCE editor host (juce-modules-source)"
fi

[[ $failures -eq 0 ]]
