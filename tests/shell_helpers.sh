# shellcheck shell=bash
# Helpers shared by the test scripts that run built programs; sourced, not run. They expect the
# script's $work folder and its pids array (processes to end in its cleanup).
# shellcheck disable=SC2154 # work is the sourcing script's

# Waits up to $1 tenths of a second for the command after it to succeed.
wait_for() {
    local n=$1
    shift
    for ((i = 0; i < n; i++)); do
        "$@" >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    return 1
}

# Takes the process $1, ended and waited for, out of pids: the cleanup must not signal its
# number again, which by then may belong to any other process on the machine.
forget_pid() {
    local p kept=()
    for p in "${pids[@]}"; do
        [[ $p == "$1" ]] || kept+=("$p")
    done
    pids=("${kept[@]}")
}

# Starts an X server of our own, with a cookie of our own, on the first free display from :90
# on, its screen as large as $x_screen_size says (default 1024x768), and exports DISPLAY and
# XAUTHORITY for it; its process joins pids. Fails the script (with its fail function) when none
# can be started.
start_own_x_server() {
    local size=${x_screen_size:-1024x768}
    export XAUTHORITY=$work/Xauthority
    : >"$XAUTHORITY"
    local display='' n xvfb_pid
    for n in $(seq 90 190); do
        [[ -e /tmp/.X$n-lock || -e /tmp/.X11-unix/X$n ]] && continue
        xauth -q add ":$n" . "$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')"
        Xvfb ":$n" -auth "$XAUTHORITY" -noreset -nolisten tcp -screen 0 "${size}x24" \
            >"$work/xvfb.log" 2>&1 &
        xvfb_pid=$!
        if DISPLAY=":$n" wait_for 100 xdpyinfo; then
            pids+=("$xvfb_pid")
            display=:$n
            break
        fi
        kill "$xvfb_pid" 2>/dev/null || true # lost the number to another server; try the next
        wait "$xvfb_pid" 2>/dev/null || true
    done
    [[ -n $display ]] || fail "no X server could be started"
    export DISPLAY=$display
}
