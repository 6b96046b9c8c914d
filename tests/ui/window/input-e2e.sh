#!/usr/bin/env bash
# Drives the editor as a person would: under a private Xvfb server the embedding test host opens
# it and logs every gesture, value and state it sends; real pointer, wheel and key events come
# from xdotool. Checks: a knob drag moves its linked knob, Ctrl+Z takes the drag back in the host
# and Ctrl+Shift+Z brings it again, a double click resets, a value typed into the entry field
# moves both linked knobs, a right click and a Ctrl+click reset, Escape closes the effect list
# and a plain click on a knob sends nothing, the effect list picks Reverb on a linked side, a
# preset with a non-ASCII name is saved (its file checked line by line) and loaded back from the
# preset list, and switching between the A and B sets sends their values.
#
#   tests/ui/window/input-e2e.sh BUILD_DIR
#
# Exit codes: 0 passed, 1 failed, 77 the tools are missing (Xvfb, xdotool).
set -euo pipefail

build_dir=$(cd "${1:?usage: $0 BUILD_DIR}" && pwd)
harness="$build_dir/bin/mirrafex-ui-harness"
for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null || { echo "missing $tool: skipped"; exit 77; }
done
[[ -x "$harness" ]] || { echo "missing $harness"; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/mirrafex-ui-e2e.XXXXXX")
log="$work/events.log"
quit="$work/quit"
export XDG_DATA_HOME="$work/data"
preset_dir="$XDG_DATA_HOME/VORDEL92/Mirrafex/Presets"

# shellcheck source=tests/ui/window/private-xvfb.sh
source "$(dirname "$0")/private-xvfb.sh"
start_private_xvfb 131 170 1200x800x24 "$work/xvfb.log" || exit 1
harness_pid=""
cleanup() {
    if [[ -n "$harness_pid" ]]; then kill "$harness_pid" 2>/dev/null || true; fi
    kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

has_line() { grep -qxF -- "$1" "$2"; }
# The lines logged since mark_log was last called.
mark_log() { mark=$(wc -l <"$log"); }
since_mark() { tail -n +"$((mark + 1))" "$log"; }
settle() { sleep 0.4; }

# Filter on both sides (the sides are linked by default): parameter 4 and 58 are their effects.
"$harness" --param 4=2 --param 58=2 --events "$log" --interactive 90 --quit-file "$quit" \
    >"$work/harness.out" 2>&1 &
harness_pid=$!
for _ in $(seq 100); do
    grep -q '^ready' "$work/harness.out" 2>/dev/null && break
    sleep 0.1
done
grep -q '^ready' "$work/harness.out" || { cat "$work/harness.out"; echo "FAIL the editor did not open"; exit 1; }
settle

# Design coordinates equal window pixels: the editor opens at 900 x 700 at the top left.
# 1. Drag Side L's RESO knob (parameter 13) up; Side R's (67) follows.
mark_log
xdotool mousemove 160 462 sleep 0.2 mousedown 1 sleep 0.2 mousemove 160 452 sleep 0.1 mousemove 160 442 \
    sleep 0.1 mousemove 160 432 sleep 0.2 mouseup 1
settle
since_mark >"$work/drag.log"
last_value() { grep "^set $1 " "$2" | tail -1 | cut -d' ' -f3; }
check "the drag opens and closes a gesture on both linked knobs" \
    bash -c "grep -qx 'begin 13' '$work/drag.log' && grep -qx 'begin 67' '$work/drag.log' \
        && grep -qx 'end 13' '$work/drag.log' && grep -qx 'end 67' '$work/drag.log'"
# 30 units at 0.005 of the travel per unit: RESO (0..100 %) from 20 to 35.
check "the dragged knob moved by the pointer's travel" test "$(last_value 13 "$work/drag.log")" = 35
check "the linked knob moved the same way" test "$(last_value 67 "$work/drag.log")" = 35

# 1b. Ctrl+Z takes the whole drag back in the host, both knobs inside gestures; Ctrl+Shift+Z
#     brings it again. (The keys go to the editor under the pointer.)
gesture_around() { # log, index, value: "begin I", then "set I V" before "end I"
    awk -v i="$2" -v v="$3" '$0 == "begin " i { open = 1 } open && $0 == "set " i " " v { set = 1 }
        $0 == "end " i { if (open && set) ok = 1; open = 0 } END { exit ok ? 0 : 1 }' "$1"
}
mark_log
xdotool mousemove 450 420 sleep 0.2 key ctrl+z
settle
since_mark >"$work/undo.log"
check "Ctrl+Z restores the dragged knob in the host" gesture_around "$work/undo.log" 13 20
check "Ctrl+Z restores the linked knob in the host" gesture_around "$work/undo.log" 67 20
mark_log
xdotool key ctrl+shift+z
settle
since_mark >"$work/redo.log"
check "Ctrl+Shift+Z brings the dragged knob back" gesture_around "$work/redo.log" 13 35
check "Ctrl+Shift+Z brings the linked knob back" gesture_around "$work/redo.log" 67 35

# 2. A double click resets RESO to its default on the clicked side; the linked side moves by the
#    same amount.
mark_log
xdotool mousemove 160 462 click --repeat 2 --delay 40 1
settle
since_mark >"$work/reset.log"
check "a double click resets the knob" test "$(last_value 13 "$work/reset.log")" = 20
check "the linked knob moves with it" test "$(last_value 67 "$work/reset.log")" = 20

# 2b. A double click on RESO's value text opens the entry field; "35" and Enter set both linked
#     knobs. A right click resets them; a wheel step and a Ctrl+click again.
mark_log
xdotool mousemove 160 508 click --repeat 2 --delay 40 1
settle
xdotool type --delay 150 "35"
xdotool key Return
settle
since_mark >"$work/typed.log"
check "a typed value reaches the knob" gesture_around "$work/typed.log" 13 35
check "a typed value moves the linked knob by the same travel" gesture_around "$work/typed.log" 67 35
mark_log
xdotool mousemove 160 462 click 3
settle
since_mark >"$work/right.log"
check "a right click resets the knob" gesture_around "$work/right.log" 13 20
check "a right click resets the linked knob" gesture_around "$work/right.log" 67 20
xdotool click 4
settle
mark_log
xdotool keydown ctrl click 1 keyup ctrl
settle
since_mark >"$work/ctrl.log"
check "a Ctrl+click resets the knob" gesture_around "$work/ctrl.log" 13 20
check "a Ctrl+click resets the linked knob" gesture_around "$work/ctrl.log" 67 20

# 2c. Escape closes Side R's effect list: a click where Reverb was lands on the mix knob, and
#     a plain click on a knob sends nothing (no empty gestures).
xdotool mousemove 740 189 click 1
settle
xdotool key Escape
settle
mark_log
xdotool mousemove 740 352 click 1
settle
since_mark >"$work/escape.log"
check "Escape closed the effect list, and the click on the knob sent nothing" test ! -s "$work/escape.log"

# 3. Wheel up on Side L's volume knob: +0.5 dB on both linked sides (parameters 5 and 59).
mark_log
xdotool mousemove 108 584 click 4
settle
since_mark >"$work/wheel.log"
check "a wheel step raises the volume by 0.5 dB" test "$(last_value 5 "$work/wheel.log")" = 0.5
check "the wheel step reaches the linked side" test "$(last_value 59 "$work/wheel.log")" = 0.5

# 4. Open Side R's effect list and pick Reverb (row 4): both linked sides switch (58 and 4).
mark_log
xdotool mousemove 740 189 click 1 sleep 0.3 mousemove 740 352 sleep 0.2 click 1
settle
since_mark >"$work/effect.log"
check "Reverb picked on Side R" has_line "set 58 4" "$work/effect.log"
check "Reverb follows on the linked Side L" has_line "set 4 4" "$work/effect.log"

# 5. Save under a name with non-ASCII characters (two- and three-byte UTF-8), typed, then Enter.
# xdotool maps each such character to a spare key code while typing it, and the editor looks
# the key up only when it handles the event, after a repaint that is slow under a software
# renderer: a long pause per key keeps the mapping in place until then. (xdotool cannot type
# upper-case non-ASCII letters: it maps them without their shift level.)
name="été ★1"
mark_log
xdotool mousemove 826 34 click 1
settle
xdotool type --delay 1200 "$name"
settle
xdotool key Return
settle
since_mark >"$work/save.log"
file="$preset_dir/$name.mxp"
check "the preset name state is sent" has_line "state preset_name=$name" "$work/save.log"
check "the preset file exists under the typed name" test -f "$file"
if [[ -f "$file" ]]; then
    check "the file has the header and 86 value lines" test "$(wc -l <"$file")" = 87
    check "the first line is the header" test "$(head -1 "$file")" = "# Mirrafex preset"
    for line in link_lr=1 side_l_type=4 side_r_type=4 side_l_filter_reso=20 side_r_filter_reso=20 \
        side_l_vol=0.5 side_r_vol=0.5 mid_type=0 auto_gain=1; do
        check "the file holds $line" has_line "$line" "$file"
    done
    check "no carriage returns" bash -c "! grep -q $'\r' '$file'"
fi

# 6. Change something, then load the preset back from the list (its row follows the six
#    factory presets): the value comes back inside a gesture of its own.
mark_log
xdotool mousemove 517 584 click 1 # Mid's on switch: off
settle
xdotool mousemove 600 34 click 1 sleep 0.4 mousemove 600 196 sleep 0.2 click 1
settle
since_mark >"$work/load.log"
check "the on switch went off" has_line "set 33 0" "$work/load.log"
check "loading turns it back on in one gesture" \
    bash -c "grep -A2 -x 'begin 33' '$work/load.log' | tail -2 | tr '\n' '|' | grep -qx 'set 33 1|end 33|'"
check "loading names the preset" test "$(grep '^state preset_name=' "$work/load.log" | tail -1)" = \
    "state preset_name=$name"

# 7. A/B: B starts as a copy of A. Mid off on B; A brings the mid back in one gesture, and B
#    takes it away again.
mark_log
xdotool mousemove 491 33 click 1
settle
since_mark >"$work/set-b.log"
check "switching to a fresh B sends nothing" bash -c "! grep -q '^set ' '$work/set-b.log'"
xdotool mousemove 517 584 click 1
settle
mark_log
xdotool mousemove 461 33 click 1
settle
since_mark >"$work/set-a.log"
check "switching to A turns the mid on again in the host" gesture_around "$work/set-a.log" 33 1
mark_log
xdotool mousemove 491 33 click 1
settle
since_mark >"$work/set-b2.log"
check "switching back to B turns it off again" gesture_around "$work/set-b2.log" 33 0

touch "$quit"
wait "$harness_pid" || { echo "FAIL the host ended with an error"; failures=$((failures + 1)); }
harness_pid=""
if [[ $failures -gt 0 ]]; then
    echo "--- event log"
    cat "$log"
    echo "--- host output"
    cat "$work/harness.out"
    exit 1
fi
