# shellcheck shell=bash
# Sourced by the editor's test scripts beside it.

# start_private_xvfb FIRST LAST GEOMETRY LOG: starts Xvfb on the first display number from FIRST
# to LAST that nobody uses (so parallel runs and other servers do not meet), waits until it
# listens, exports DISPLAY and sets xvfb_pid. Fails when every number is taken.
start_private_xvfb() {
    local n display=""
    for n in $(seq "$1" "$2"); do
        if [[ ! -e /tmp/.X$n-lock && ! -e /tmp/.X11-unix/X$n ]]; then display=":$n"; break; fi
    done
    [[ -n "$display" ]] || { echo "no free X display"; return 1; }
    Xvfb "$display" -screen 0 "$3" -nolisten tcp >"$4" 2>&1 &
    # shellcheck disable=SC2034 # the sourcing script stops the server
    xvfb_pid=$!
    for _ in $(seq 50); do
        [[ -e /tmp/.X11-unix/X${display#:} ]] && break
        sleep 0.1
    done
    export DISPLAY=$display
}

# check DESCRIPTION COMMAND...: runs the command, reports ok or FAIL, counts the failures.
failures=0
check() {
    local what=$1
    shift
    if "$@"; then echo "ok   $what"; else echo "FAIL $what"; failures=$((failures + 1)); fi
}
