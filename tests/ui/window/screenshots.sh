#!/usr/bin/env bash
# Renders the editor in a set of states under a private Xvfb server through the embedding test
# host, and compares each picture with its reference in reference/ beside this script by the normalised
# root-mean-square error of the pixels (ImageMagick), not byte for byte.
#
#   tests/ui/window/screenshots.sh BUILD_DIR [--update]
#
# --update writes the fresh pictures as the new references. Pictures land in
# BUILD_DIR/ui-screenshots. Exit codes: 0 all within tolerance, 1 a difference or a failure,
# 77 the tools are missing (Xvfb, convert, compare).
set -euo pipefail

build_dir=${1:?usage: $0 BUILD_DIR [--update]}
update=${2:-}
harness="$build_dir/bin/mirrafex-ui-harness"
reference_dir="$(cd "$(dirname "$0")" && pwd)/reference"
out_dir="$build_dir/ui-screenshots"
tolerance=${MIRRAFEX_UI_RMSE_TOLERANCE:-0.01}

for tool in Xvfb convert compare; do
    command -v "$tool" >/dev/null || { echo "missing $tool: skipped"; exit 77; }
done
[[ -x "$harness" ]] || { echo "missing $harness"; exit 1; }
mkdir -p "$out_dir"

# shellcheck source=tests/ui/window/private-xvfb.sh
source "$(dirname "$0")/private-xvfb.sh"
start_private_xvfb 90 130 1800x1100x24 "$out_dir/xvfb.log" || exit 1
trap 'kill "$xvfb_pid" 2>/dev/null || true' EXIT

# name | harness arguments. Parameter indices: 0 link_lr, 1 link_ml, 2 link_mr, 3 invert_lr,
# Side L block at 4, Mid at 31, Side R at 58 (+0 effect, +1 volume, +2 on).
states=(
    "default|"
    "channel-off|--param 4=4 --param 58=4 --param 19=50 --param 73=50 --param 31=0"
    "channel-on-off|--param 31=5 --param 33=0 --param 4=1 --param 8=7"
    "sides-indirect|--param 0=0 --param 1=1 --param 2=1 --param 4=2 --param 31=2 --param 58=2 --drag-knob 1"
    "invert-armed|--param 0=0 --param 3=1 --param 4=1 --param 58=1"
    "effect-list|--param 31=3 --effect-list 1"
    "about-box|--about"
    "wide-1800x700|--host-size 1800x700"
    "scale-0.6|--state ui_scale=0.6"
    "display-scale-1.5|--scale 1.5 --param 4=6 --param 58=6"
    "preset-list|--preset-list 20"
    "save-dialog|--save-dialog Bass"
    "save-dialog-message|--save-dialog CON --save-message unwritable"
    "meters|--meters calm"
    "meters-loud-with-effects|--meters loud --param 4=2 --param 58=2 --param 31=4 --param 1=1"
    "history-and-set-b|--history both --live-set B --hover-header 7 --param 31=3"
    "value-entry|--param 4=2 --param 58=2 --entry 3=2.5k"
    "value-entry-refused|--param 31=3 --entry 13=loud --entry-refused"
    "drag-readout|--param 4=5 --param 58=5 --param 24=500 --drag-readout 3"
    "volume-readout|--param 1=1 --param 5=-6 --param 32=-12 --param 59=-3 --drag-readout 12"
    "scale-0.6-with-effects|--state ui_scale=0.6 --param 4=5 --param 58=5 --param 31=2"
)

status=0
for entry in "${states[@]}"; do
    name=${entry%%|*}
    args=${entry#*|}
    # shellcheck disable=SC2086
    if ! "$harness" $args --shot "$out_dir/$name.ppm" >"$out_dir/$name.log" 2>&1; then
        echo "FAIL $name: the harness failed (see $out_dir/$name.log)"
        status=1
        continue
    fi
    convert "$out_dir/$name.ppm" "$out_dir/$name.png"
    rm -f "$out_dir/$name.ppm"
    if [[ "$update" == "--update" ]]; then
        cp "$out_dir/$name.png" "$reference_dir/$name.png"
        echo "updated $name"
        continue
    fi
    if [[ ! -f "$reference_dir/$name.png" ]]; then
        echo "FAIL $name: no reference picture"
        status=1
        continue
    fi
    # compare prints "absolute (normalised)" on stderr and fails on a size mismatch.
    if ! metric=$(compare -metric RMSE "$out_dir/$name.png" "$reference_dir/$name.png" null: 2>&1 >/dev/null); then
        [[ "$metric" == *"("* ]] || { echo "FAIL $name: $metric"; status=1; continue; }
    fi
    rmse=$(sed -n 's/.*(\(.*\)).*/\1/p' <<<"$metric")
    if awk -v e="$rmse" -v t="$tolerance" 'BEGIN { exit !(e <= t) }'; then
        echo "ok   $name (rmse $rmse)"
    else
        echo "FAIL $name: rmse $rmse above $tolerance"
        status=1
    fi
done
exit $status
