#!/usr/bin/env bash
# The real program in a real X server (Xvfb, started and ended here; no outside display is
# used; its screen 1280x800, as on a small laptop): another program drags files onto its window
# through the X drag-and-drop protocol, the window shows the highlight while the drag is over
# it, the report names the first file, the window's title names it, the desktop's opener is
# asked to open the report without keeping the program waiting or writing into its output, and a
# screenshot of the window is not blank. Names hold a Latin-1 byte (the folder of the pages and
# that of the program): every path stays the same bytes. A dropped folder gives the summary of
# its pages, byte for byte linzor-report's, in summary.txt, opened the same way; a large one
# shows its progress in the window, and Escape stops it without writing. A later start that
# names a file hands it to the open window, which analyses it and comes to the front. Escape
# closes the window, which keeps its position. When the opener fails, or there is none, the
# report shows in a viewer window of the program's own, within the screen also at twice the
# scale, with a window manager's frame too; a file dropped on it is analysed, and Escape closes
# it.
#
# Usage: x11_drop_test.sh LINZOR_PROGRAM GTK_DRAG_SOURCE LINZOR_REPORT_PROGRAM
# The screenshots are kept in $LINZOR_SHOT_DIR (default: the current folder).
set -euo pipefail

program=$1
drag_source=$2
report_program=$3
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

# shellcheck source=SCRIPTDIR/shell_helpers.sh
source "$(dirname "$0")/shell_helpers.sh"

# Searches that compare bytes: the names below are not UTF-8.
bgrep() {
    LC_ALL=C grep "$@"
}

# --- An X server of our own, with a cookie of our own.
x_screen_size=1280x800 start_own_x_server

# --- The program in a folder of its own, placed by its settings file, with a recording opener
# that talks on its output and stays open for a while, as a viewer does.
latin1=$'\xe4' # "ä" in Latin-1, not UTF-8
prog=$work/prog$latin1
pages="$work/pages $latin1"
mkdir -p "$prog" "$work/bin" "$work/run" "$work/home" "$pages"
chmod 700 "$work/run"
cp "$program" "$prog/linzor"
printf '[common]\r\nwp_main=6000,3000\r\n' >"$prog/Linzor.ini"
cat >"$work/bin/xdg-open" <<OPENER
#!/bin/sh
echo "\$1" >>"$work/opened.txt"
[ -e "$work/opener-fails" ] && exit 1
echo "VIEWER-OUTPUT on stdout"
echo "VIEWER-OUTPUT on stderr" >&2
# Listed for the cleanup only once it is the viewer that stays, and it stays longer than the test
# may run: the number the cleanup signals is still its own, never one handed on to another process.
echo \$\$ >>"$work/viewer.pids"
exec sleep 150
OPENER
chmod +x "$work/bin/xdg-open"
page1="$pages/first page.html"
page2="$pages/second$latin1.html"
page3="$pages/third.html"
printf '<a href="one.html">1</a><img src="one.png">' >"$page1"
printf '<a href="two.html">2</a>' >"$page2"
printf '<a href="three.html">3</a>' >"$page3"

export XDG_RUNTIME_DIR=$work/run HOME=$work/home PATH=$work/bin:$PATH
export DBUS_SESSION_BUS_ADDRESS=unix:path=$work/no-bus NO_AT_BRIDGE=1
QT_QPA_PLATFORM=xcb "$prog/linzor" >"$work/linzor.out" 2>"$work/linzor.err" &
pids+=($!)
linzor_pid=$!
wait_for 200 xdotool search --name '^Linzor$' || fail "the Linzor window did not appear"
wid=$(xdotool search --name '^Linzor$' | head -n 1)
eval "$(xdotool getwindowgeometry --shell "$wid")"
linzor_x=$X linzor_y=$Y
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

# Press on the source, move twice (the last time over the target $1,$2) and wait there.
drag_over() {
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
}
drag() {
    drag_over "$@"
    xdotool mouseup 1
}

report=$prog/log.txt
report_names() {
    head -c 4096 "$report" 2>/dev/null | bgrep -qF "Datei: $1"$'\r'
}
# The title of the window $1, and whether it is "Linzor – $2" ($2 in UTF-8).
title_of() {
    xdotool getwindowname "$1" 2>/dev/null
}
title_names() {
    [[ $(title_of "$1") == "Linzor – $2" ]]
}
# True when the opener was last asked to open $1 (by its bytes).
last_opened_is() {
    tail -n 1 "$work/opened.txt" | bgrep -qxF "$1"
}

# How many pixels of the window differ between two screenshots.
pixels_differing() {
    compare -metric AE "$1" "$2" null: 2>&1 || true
}

# The first drop, with screenshots before the drag, while it is over the window (the highlight
# covers the window) and after the drop (gone again).
import -window "$wid" "$work/before.png"
drag_over "$window_x" "$window_y"
import -window "$wid" "$work/over.png"
xdotool mouseup 1
wait_for 100 report_names "$page1" || fail "no report for the first dropped file"
import -window "$wid" "$work/after.png"
eval "$(xdotool getwindowgeometry --shell "$wid")"
over=$(pixels_differing "$work/before.png" "$work/over.png")
after=$(pixels_differing "$work/before.png" "$work/after.png")
((over > WIDTH * HEIGHT / 2)) || fail "no highlight while the drag is over the window ($over pixels differ)"
((after < WIDTH * HEIGHT / 20)) || fail "the highlight stayed after the drop ($after pixels differ)"
cp "$work/over.png" "$shot_dir/x11_drop_test-drag-over.png"
echo "drag over the window: $over of $((WIDTH * HEIGHT)) pixels highlighted, $after after the drop"
bgrep -qF '1x one.html' "$report" || fail "the report misses the link"
bgrep -qF 'two.html' "$report" && fail "the second dropped file was analysed too"
wait_for 100 bgrep -qxF "$report" "$work/opened.txt" ||
    fail "the opener was not asked to open the report (by the bytes of its path)"
title_names "$wid" "first page.html" || fail "the title does not name the file: $(title_of "$wid")"
echo "drop on the window: report written and opened, the title names the file"

# The viewer is still open: a second drop, onto the label, must be taken all the same.
printf '%s\n' "$page2" >"$work/list.txt"
drag "$label_x" "$label_y"
wait_for 100 report_names "$page2" ||
    fail "the drop on the label was not taken while the viewer runs (or the Latin-1 name was lost)"
wait_for 20 title_names "$wid" "second$(printf '\xe4' | iconv -f latin1 -t utf-8).html" ||
    fail "the title does not name the file with the Latin-1 byte: $(title_of "$wid")"
echo "drop on the label: taken while the viewer is open, the Latin-1 name kept"

# --- A dropped folder: the summary of its pages, byte for byte linzor-report's, in
# summary.txt beside the report (which stays), and as a page in summary.html, which opens; the
# folder in the title.
summary=$prog/summary.txt
cp "$report" "$work/report-before.txt"
printf '%s\n' "$pages" >"$work/list.txt"
drag "$window_x" "$window_y"
wait_for 100 test -s "$summary" || fail "no summary for the dropped folder"
"$report_program" --summary "$pages" >"$work/expected-summary.txt" ||
    fail "linzor-report --summary failed"
cmp "$summary" "$work/expected-summary.txt" ||
    fail "the summary is not linzor-report's: $(diff "$summary" "$work/expected-summary.txt")"
cmp -s "$report" "$work/report-before.txt" || fail "the report changed with the folder's summary"
# The same summary as a page beside it, linzor-report's --format html, is what opens.
wait_for 100 last_opened_is "$prog/summary.html" ||
    fail "the opener was not asked to open the summary's page"
"$report_program" --summary --format html -o "$prog/expected-summary.html" "$pages" ||
    fail "linzor-report --summary --format html failed"
cmp "$prog/summary.html" "$prog/expected-summary.html" ||
    fail "the summary's page is not linzor-report's"
rm -f "$prog/expected-summary.html"
pages_title="pages $(printf '\xe4' | iconv -f latin1 -t utf-8)"
title_names "$wid" "$pages_title" || fail "the title does not name the folder: $(title_of "$wid")"
echo "drop of a folder: linzor-report's summary written and opened, the title names the folder"

# A large folder (thousands of links to one rich page): while its summary runs the window shows
# its progress above the label, and Escape stops it: nothing written, the window still open,
# the title back to the folder before.
big=$work/big
mkdir "$big"
/usr/bin/python3 - "$big" <<'PAGES'
import os, sys
folder = sys.argv[1]
page = "".join('<a href="t%d.html">x</a><img src="i%d.png">' % (i, i) for i in range(12000))
with open(os.path.join(folder, "base.html"), "w") as f:
    f.write(page[:1000000])
for i in range(10000):
    os.link(os.path.join(folder, "base.html"), os.path.join(folder, "p%05d.html" % i))
PAGES
cp "$summary" "$work/summary-before.txt"
import -window "$wid" "$work/idle.png"
printf '%s\n' "$big" >"$work/list.txt"
drag "$window_x" "$window_y"
wait_for 100 title_names "$wid" big || fail "the title does not name the large folder: $(title_of "$wid")"
import -window "$wid" "$work/progress.png"
progress=$(pixels_differing "$work/idle.png" "$work/progress.png")
eval "$(xdotool getwindowgeometry --shell "$wid")"
((progress > 20)) || fail "no progress line while the summary runs ($progress pixels differ)"
cp "$work/progress.png" "$shot_dir/x11_drop_test-progress.png"
xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"
xdotool key Escape
wait_for 100 title_names "$wid" "$pages_title" ||
    fail "Escape did not stop the summary: $(title_of "$wid")"
cmp -s "$summary" "$work/summary-before.txt" || fail "the stopped summary was written"
kill -0 "$linzor_pid" 2>/dev/null || fail "Escape during the summary ended the program"
import -window "$wid" "$work/stopped.png"
stopped=$(pixels_differing "$work/idle.png" "$work/stopped.png")
((stopped < WIDTH * HEIGHT / 20)) || fail "the progress line stayed after the stop ($stopped pixels differ)"
echo "large folder: progress shown ($progress pixels), Escape stopped it, nothing written"

# --- A later start that names a file (relative to its own folder): the open window analyses it
# and comes to the front, above the drag source's window moved over it; the later start ends
# quietly with 0. Without a file it says that Linzor runs already.
# Top-level windows from the bottom of the stack to its top.
stacking() {
    xwininfo -root -children | sed -n 's/^ *\(0x[0-9a-f]*\) .*/\1/p'
}
# True when window $1 lies above window $2.
above() {
    local order
    order=$(stacking | awk -v a="$(printf '0x%x' "$1")" -v b="$(printf '0x%x' "$2")" \
        '$1 == a { ia = NR } $1 == b { ib = NR } END { print (ia && ib) ? (ia < ib) : -1 }')
    [[ $order == 1 ]]
}
xdotool windowmove "$swid" "$linzor_x" "$linzor_y"
xdotool windowraise "$swid"
wait_for 50 above "$swid" "$wid" || fail "the drag source did not cover the Linzor window"
(cd "$pages" && QT_QPA_PLATFORM=xcb LINZOR_TEST_CLOSE_MESSAGES=1 timeout 20 "$prog/linzor" \
    third.html >"$work/second.out" 2>"$work/second.err") ||
    fail "the later start with a file did not end with 0"
grep -qF 'bereits' "$work/second.err" &&
    fail "the later start with a file said: $(cat "$work/second.err")"
wait_for 100 report_names "$page3" || fail "the open window did not analyse the handed-over file"
wait_for 100 last_opened_is "$report" || fail "the report of the handed-over file was not opened"
wait_for 50 above "$wid" "$swid" || fail "the open window did not come to the front"
QT_QPA_PLATFORM=xcb LINZOR_TEST_CLOSE_MESSAGES=1 timeout 20 "$prog/linzor" \
    >"$work/second.out" 2>"$work/second.err" || fail "the later start without a file did not end with 0"
grep -qF 'Linzor: Anwendung ist bereits geöffnet.' "$work/second.err" ||
    fail "the later start without a file did not say so: $(cat "$work/second.err")"
xdotool windowmove "$swid" 40 40
echo "later start: the file handed to the open window, which came to the front"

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
# an opener that fails, and with no opener at all. Escape closes that viewer. Its title shows
# the report's path, the Latin-1 byte as "ä".
title=$(printf '%s' "$report" | iconv -f latin1 -t utf-8)
viewer_shows() {
    xdotool search --onlyvisible --name "$title" >/dev/null 2>&1
}
check_viewer() {
    local what=$1 vid colours
    wait_for 100 viewer_shows || fail "$what: no viewer window titled with $title"
    vid=$(xdotool search --onlyvisible --name "$title" | head -n 1)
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
wait_for 100 bgrep -qxF "$report" "$work/opened.txt" || fail "the failing opener was not asked"
check_viewer "opener fails" failing-opener
kill -0 "$linzor_pid" 2>/dev/null || fail "the program ended"

# Escape closes the window, which keeps the position it was moved to (300,150: 4500,2250 in
# twips at 96 dots per inch) in its settings file, and the program ends with 0.
window_at() {
    eval "$(xdotool getwindowgeometry --shell "$wid")"
    [[ $X,$Y == "$1,$2" ]]
}
xdotool windowmove "$wid" 300 150
wait_for 50 window_at 300 150 || fail "the window did not move"
xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"
xdotool key Escape
for ((i = 0; i < 100; i++)); do
    kill -0 "$linzor_pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$linzor_pid" 2>/dev/null && fail "Escape did not close the window"
rc=0
wait "$linzor_pid" || rc=$?
forget_pid "$linzor_pid"
((rc == 0)) || fail "the program closed with Escape ended with $rc"
bgrep -qF $'wp_main=4500,2250\r' "$prog/Linzor.ini" ||
    fail "the position was not kept: $(cat "$prog/Linzor.ini")"
echo "Escape: the window closed, its position kept"

# No opener on the PATH: a new start with the page on its command line, at twice the scale (a
# HiDPI desktop), where the viewer's preferred size is larger than the screen. The viewer lies
# within the screen, and a file dropped on it is analysed as if dropped on the main window.
mkdir -p "$work/empty-bin" "$work/run2"
chmod 700 "$work/run2"
rm -f "$report"
XDG_RUNTIME_DIR=$work/run2 PATH=$work/empty-bin QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=2 \
    "$prog/linzor" "$page2" >"$work/linzor.out" 2>"$work/linzor.err" &
pids+=($!)
linzor_pid=$!
wait_for 100 report_names "$page2" || fail "no report for the command-line file"
wait_for 100 viewer_shows || fail "no viewer window titled with $title"
vid=$(xdotool search --onlyvisible --name "$title" | head -n 1)
eval "$(xdotool getdisplaygeometry --shell)"
screen_w=$WIDTH screen_h=$HEIGHT
eval "$(xdotool getwindowgeometry --shell "$vid")"
((X >= 0 && Y >= 0 && X + WIDTH <= screen_w && Y + HEIGHT <= screen_h)) ||
    fail "the viewer (${WIDTH}x$HEIGHT at $X,$Y) does not fit the ${screen_w}x$screen_h screen"
echo "viewer at twice the scale: ${WIDTH}x$HEIGHT at $X,$Y on the ${screen_w}x$screen_h screen"
xdotool windowraise "$swid"
printf '%s\n' "$page1" >"$work/list.txt"
drag $((X + WIDTH * 3 / 4)) $((Y + HEIGHT * 3 / 4))
wait_for 100 report_names "$page1" || fail "a file dropped on the viewer was not analysed"
echo "drop on the viewer: analysed"
check_viewer "no opener" no-opener
kill -0 "$linzor_pid" 2>/dev/null || fail "the program ended"
# What a window manager allows the window, started last: it decorates and moves the window.
if command -v openbox >/dev/null; then
    wid=$(xdotool search --name '^Linzor( .*)?$' | head -n 1)
    HOME=$work/home openbox --sm-disable >"$work/wm.log" 2>&1 &
    pids+=($!)
    wait_for 100 sh -c "xprop -id $wid _NET_WM_ALLOWED_ACTIONS | grep -q _NET_WM_ACTION_CLOSE" ||
        fail "the window manager set no allowed actions"
    allowed=$(xprop -id "$wid" _NET_WM_ALLOWED_ACTIONS)
    [[ $allowed == *MAXIMIZE* ]] && fail "the window manager allows maximising: $allowed"
    echo "window manager: $allowed"
    # Under the window manager too, a later start brings the open window to the front.
    wm_above() {
        xprop -root _NET_CLIENT_LIST_STACKING | grep -oE '0x[0-9a-f]+' |
            awk -v a="$(printf '0x%x' "$1")" -v b="$(printf '0x%x' "$2")" \
                '$1 == a { ia = NR } $1 == b { ib = NR } END { exit !(ia && ib && ia > ib) }'
    }
    xdotool windowactivate "$swid" 2>/dev/null || true
    wait_for 50 wm_above "$swid" "$wid" || fail "the drag source did not come above the window"
    XDG_RUNTIME_DIR=$work/run2 QT_QPA_PLATFORM=xcb timeout 20 "$prog/linzor" "$page3" \
        >"$work/second.out" 2>"$work/second.err" || fail "the later start under the window manager failed"
    wait_for 100 report_names "$page3" || fail "the handed-over file was not analysed"
    wait_for 50 wm_above "$wid" "$swid" || fail "the open window did not come to the front under the window manager"
    echo "window manager: a later start brought the open window to the front"

    # A new start at twice the scale under the window manager, its viewer shown at once (before
    # the main window's frame is known): the viewer's frame, its title bar included, lies within
    # the screen. It reached 20-40 pixels below the screen's bottom edge.
    kill "$linzor_pid"
    wait "$linzor_pid" 2>/dev/null || true
    forget_pid "$linzor_pid"
    mkdir -p "$work/run3"
    chmod 700 "$work/run3"
    rm -f "$report"
    XDG_RUNTIME_DIR=$work/run3 PATH=$work/empty-bin QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=2 \
        "$prog/linzor" "$page2" >"$work/linzor.out" 2>"$work/linzor.err" &
    pids+=($!)
    linzor_pid=$!
    wait_for 100 report_names "$page2" || fail "no report for the command-line file under the window manager"
    wait_for 100 viewer_shows || fail "no viewer under the window manager"
    vid=$(xdotool search --onlyvisible --name "$title" | head -n 1)
    # The frame as the window manager draws it (left, right, top and bottom, in pixels) around
    # the viewer's window, whose place on the screen xwininfo tells (xdotool counts the frame's
    # offset twice).
    frame_fits() {
        local extents left right top bottom info x y w h
        extents=$(xprop -id "$vid" _NET_FRAME_EXTENTS)
        [[ $extents =~ =\ ([0-9]+),\ ([0-9]+),\ ([0-9]+),\ ([0-9]+) ]] || return 1
        left=${BASH_REMATCH[1]} right=${BASH_REMATCH[2]} top=${BASH_REMATCH[3]} bottom=${BASH_REMATCH[4]}
        info=$(xwininfo -id "$vid")
        x=$(sed -n 's/^ *Absolute upper-left X: *//p' <<<"$info")
        y=$(sed -n 's/^ *Absolute upper-left Y: *//p' <<<"$info")
        w=$(sed -n 's/^ *Width: *//p' <<<"$info")
        h=$(sed -n 's/^ *Height: *//p' <<<"$info")
        outer="$((w + left + right))x$((h + top + bottom)) at $((x - left)),$((y - top))"
        ((top > 0 && x - left >= 0 && y - top >= 0 && x + w + right <= screen_w &&
            y + h + bottom <= screen_h))
    }
    wait_for 50 frame_fits || fail "the framed viewer ($outer) does not fit the ${screen_w}x$screen_h screen"
    sleep 1
    frame_fits || fail "the framed viewer ($outer) left the ${screen_w}x$screen_h screen"
    import -window root "$work/wm-viewer.png"
    cp "$work/wm-viewer.png" "$shot_dir/x11_drop_test-viewer-framed.png"
    echo "window manager: the viewer at twice the scale, its frame $outer, fits the ${screen_w}x$screen_h screen"
else
    echo "no window manager (openbox) here: allowed actions and the framed viewer not checked"
fi
echo "PASS"
