#!/usr/bin/env bash
# The real program in a real X server (Xvfb, started and ended here; no outside display is
# used): another program drags files onto its window through the X drag-and-drop protocol, the
# report names the first file, the desktop's opener is asked to open the report without keeping
# the program waiting or writing into its output, and a screenshot of the window is not blank.
# When the opener fails, or there is none, the report shows in a viewer window of the program's
# own, which Escape closes.
#
# Usage: x11_drop_test.sh LINZOR_PROGRAM GTK_DRAG_SOURCE
# The screenshots are kept in $LINZOR_SHOT_DIR (default: the current folder).
set -euo pipefail

program=$1
drag_source=$2
shot_dir=${LINZOR_SHOT_DIR:-$PWD}
work=$(mktemp -d /tmp/linzor-x11-XXXXXX)
pids=()

cleanup() {
    local p
    for p in "${pids[@]}" $(cat "$work"/viewer.pids 2>/dev/null); do
        kill "$p" 2>/dev/null || true
    done
    for p in "${pids[@]}"; do
        wait "$p" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    for f in linzor.out linzor.err source.out xvfb.log opened.txt; do
        [[ -s $work/$f ]] && { echo "--- $f" >&2; cat "$work/$f" >&2; }
    done
    exit 1
}

source "$(dirname "$0")/shell_helpers.sh"

# --- An X server of our own, with a cookie of our own.
start_own_x_server

# --- The program in a folder of its own, placed by its settings file, with a recording opener
# that talks on its output and stays open for a while, as a viewer does.
mkdir -p "$work/prog" "$work/bin" "$work/run" "$work/home" "$work/pages dir"
chmod 700 "$work/run"
cp "$program" "$work/prog/linzor"
printf '[common]\r\nwp_main=6000,3000\r\n' >"$work/prog/Linzor.ini"
cat >"$work/bin/xdg-open" <<OPENER
#!/bin/sh
echo \$\$ >>"$work/viewer.pids"
echo "\$1" >>"$work/opened.txt"
[ -e "$work/opener-fails" ] && exit 1
echo "VIEWER-OUTPUT on stdout"
echo "VIEWER-OUTPUT on stderr" >&2
exec sleep 60
OPENER
chmod +x "$work/bin/xdg-open"
page1="$work/pages dir/first page.html"
page2="$work/pages dir/second.html"
printf '<a href="one.html">1</a><img src="one.png">' >"$page1"
printf '<a href="two.html">2</a>' >"$page2"

export XDG_RUNTIME_DIR=$work/run HOME=$work/home PATH=$work/bin:$PATH
export DBUS_SESSION_BUS_ADDRESS=unix:path=$work/no-bus NO_AT_BRIDGE=1
QT_QPA_PLATFORM=xcb "$work/prog/linzor" >"$work/linzor.out" 2>"$work/linzor.err" &
pids+=($!)
linzor_pid=$!
wait_for 200 xdotool search --name '^Linzor$' || fail "the Linzor window did not appear"
wid=$(xdotool search --name '^Linzor$' | head -n 1)
eval "$(xdotool getwindowgeometry --shell "$wid")"
# The middle of the window (above the label), and the label along the bottom edge.
window_x=$((X + WIDTH / 2))
window_y=$((Y + HEIGHT / 3))
label_x=$((X + WIDTH / 2))
label_y=$((Y + HEIGHT - 4))
echo "Linzor window $wid at $X,$Y size ${WIDTH}x$HEIGHT"
((WIDTH > 100 && HEIGHT > 20)) || fail "unexpected window size ${WIDTH}x$HEIGHT"

# --- The drag source, another program.
printf '%s\n' "$page1" "$page2" >"$work/list.txt"
/usr/bin/python3 "$drag_source" 40 40 "$work/list.txt" >"$work/source.out" 2>&1 &
pids+=($!)
wait_for 200 grep -q ready "$work/source.out" || fail "the drag source did not start"
wait_for 100 xdotool search --name '^linzor-drag-source$' || fail "no drag source window"
swid=$(xdotool search --name '^linzor-drag-source$' | head -n 1)
eval "$(xdotool getwindowgeometry --shell "$swid")"
source_x=$((X + WIDTH / 2))
source_y=$((Y + HEIGHT / 2))

# Press on the source, move twice (the last time over the target $1,$2), wait, release.
drag() {
    local target_x=$1 target_y=$2
    xdotool mousemove "$source_x" "$source_y"
    sleep 0.3
    xdotool mousedown 1
    sleep 0.3
    xdotool mousemove $((source_x + 20)) $((source_y + 20))
    sleep 0.3
    xdotool mousemove "$target_x" "$target_y"
    sleep 0.3
    xdotool mousemove $((target_x + 3)) $((target_y + 1))
    sleep 0.6
    xdotool mouseup 1
}

report_names() {
    head -c 4096 "$work/prog/log.txt" 2>/dev/null | grep -qF "Datei: $1"$'\r'
}

drag "$window_x" "$window_y"
wait_for 100 report_names "$page1" || fail "no report for the first dropped file"
grep -qF '1x one.html' "$work/prog/log.txt" || fail "the report misses the link"
grep -qF 'two.html' "$work/prog/log.txt" && fail "the second dropped file was analysed too"
wait_for 100 grep -qxF "$work/prog/log.txt" "$work/opened.txt" ||
    fail "the opener was not asked to open the report"
echo "drop on the window: report written and opened"

# The viewer is still open: a second drop, onto the label, must be taken all the same.
printf '%s\n' "$page2" >"$work/list.txt"
drag "$label_x" "$label_y"
wait_for 100 report_names "$page2" || fail "the drop on the label was not taken while the viewer runs"
echo "drop on the label: taken while the viewer is open"

# Screenshots: the whole screen and the window; the window must show more than one colour.
import -window root "$work/root.png"
import -window "$wid" "$work/window.png"
colours=$(convert "$work/window.png" -format '%k' info:)
((colours > 2)) || fail "the window screenshot is blank ($colours colours)"
mkdir -p "$shot_dir"
cp "$work/root.png" "$shot_dir/x11_drop_test-screen.png"
cp "$work/window.png" "$shot_dir/x11_drop_test-window.png"
echo "window screenshot: $colours colours, kept in $shot_dir"

# --- What the window manager is told: no maximise function or button in the Motif hints
# (flags, functions, decorations; MWM_FUNC_MAXIMIZE 0x10, MWM_DECOR_MAXIMIZE 0x40), and a
# window manager started at the end (it would move the window under the drags) allows no
# maximising either.
motif=$(xprop -id "$wid" _MOTIF_WM_HINTS)
[[ $motif =~ =\ (0x[0-9a-f]+),\ (0x[0-9a-f]+),\ (0x[0-9a-f]+) ]] || fail "no Motif hints: $motif"
((BASH_REMATCH[1] & 1)) && ((BASH_REMATCH[2] & 0x10)) && fail "Motif functions allow maximising: $motif"
((BASH_REMATCH[1] & 2)) && ((BASH_REMATCH[3] & 0x40)) && fail "Motif decorations show maximise: $motif"
((BASH_REMATCH[1] & 3)) || fail "the Motif hints restrict nothing: $motif"

grep -q VIEWER-OUTPUT "$work/linzor.out" "$work/linzor.err" &&
    fail "the viewer wrote into the program's output"
kill -0 "$linzor_pid" 2>/dev/null || fail "the program ended"

# --- When no viewer takes the report, the window shows it in a viewer window of its own: with
# an opener that fails, and with no opener at all. Escape closes that viewer.
report=$work/prog/log.txt
viewer_shows() {
    xdotool search --onlyvisible --name "$report" >/dev/null 2>&1
}
check_viewer() {
    local what=$1 vid colours
    wait_for 100 viewer_shows || fail "$what: no viewer window titled with $report"
    vid=$(xdotool search --onlyvisible --name "$report" | head -n 1)
    import -window "$vid" "$work/viewer.png"
    colours=$(convert "$work/viewer.png" -format '%k' info:)
    ((colours > 2)) || fail "$what: the viewer screenshot is blank ($colours colours)"
    cp "$work/viewer.png" "$shot_dir/x11_drop_test-viewer-$2.png"
    xdotool windowfocus --sync "$vid" 2>/dev/null || xdotool windowfocus "$vid"
    xdotool key Escape
    wait_for 50 eval '! viewer_shows' || fail "$what: Escape did not close the viewer"
    echo "$what: viewer shown ($colours colours), closed with Escape"
}

: >"$work/opener-fails"
: >"$work/opened.txt"
printf '%s\n' "$page1" >"$work/list.txt"
drag "$window_x" "$window_y"
wait_for 100 report_names "$page1" || fail "no report for the drop with a failing opener"
wait_for 100 grep -qxF "$report" "$work/opened.txt" || fail "the failing opener was not asked"
check_viewer "opener fails" failing-opener
kill -0 "$linzor_pid" 2>/dev/null || fail "the program ended"

# No opener on the PATH: a new start with the page on its command line.
kill "$linzor_pid"
wait "$linzor_pid" 2>/dev/null || true
mkdir -p "$work/empty-bin" "$work/run2"
chmod 700 "$work/run2"
rm -f "$report"
XDG_RUNTIME_DIR=$work/run2 PATH=$work/empty-bin QT_QPA_PLATFORM=xcb \
    "$work/prog/linzor" "$page2" >"$work/linzor.out" 2>"$work/linzor.err" &
pids+=($!)
linzor_pid=$!
wait_for 100 report_names "$page2" || fail "no report for the command-line file"
check_viewer "no opener" no-opener
kill -0 "$linzor_pid" 2>/dev/null || fail "the program ended"
# What a window manager allows the window, started last: it decorates and moves the window.
if command -v openbox >/dev/null; then
    wid=$(xdotool search --name '^Linzor$' | head -n 1)
    HOME=$work/home openbox --sm-disable >"$work/wm.log" 2>&1 &
    pids+=($!)
    wait_for 100 sh -c "xprop -id $wid _NET_WM_ALLOWED_ACTIONS | grep -q _NET_WM_ACTION_CLOSE" ||
        fail "the window manager set no allowed actions"
    allowed=$(xprop -id "$wid" _NET_WM_ALLOWED_ACTIONS)
    [[ $allowed == *MAXIMIZE* ]] && fail "the window manager allows maximising: $allowed"
    echo "window manager: $allowed"
else
    echo "no window manager (openbox) here: allowed actions not checked"
fi
echo "PASS"
