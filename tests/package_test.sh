#!/usr/bin/env bash
# The Debian packages on this machine: built by scripts/package, checked by lintian, installed
# with dpkg, an HTML file whose path holds blanks opened through the installed desktop entry in
# an X server of our own (Xvfb), its report found in the per-user folder of a fresh HOME, the
# Python module imported by the system's python3 and giving the same report, and the packages
# removed again, also when a step fails.
#
# It installs into /usr, so it needs root and skips (exit 77) otherwise. It also skips rather
# than overwrite or remove what it did not install: a linzor package already installed, or a
# /usr/bin/linzor or /usr/bin/linzor-report that no package owns.
#
# Usage: package_test.sh SOURCE_DIR OUT_DIR   (the package is built in OUT_DIR/package)
set -euo pipefail

src=$1
out=$2

skip() {
    echo "SKIP: $*"
    exit 77
}

[[ $(id -u) -eq 0 ]] || skip "installing a package needs root"
for p in linzor python3-linzor; do
    if dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed'; then
        skip "a $p package is installed already; this test would remove it"
    fi
done
for f in /usr/bin/linzor /usr/bin/linzor-report /usr/lib/python3/dist-packages/linzor*; do
    if [[ -e $f || -L $f ]] && ! dpkg -S "$f" >/dev/null 2>&1; then
        skip "$f is there and belongs to no package; the package would overwrite it"
    fi
done

work=$(mktemp -d /tmp/linzor-package-XXXXXX)
pids=()
installed=0
# Files the installed program might leave in its own folder; removed at the end only when this
# run made them.
strays=()
for f in /usr/bin/log.txt /usr/bin/Linzor.ini; do
    [[ -e $f || -L $f ]] || strays+=("$f")
done

cleanup() {
    local p
    for p in "${pids[@]}"; do
        kill "$p" 2>/dev/null || true
    done
    for p in "${pids[@]}"; do
        wait "$p" 2>/dev/null || true
    done
    # The program was started by the launcher, so it is not our child: end it by its id.
    if [[ -n ${linzor_pid:-} ]]; then
        kill "$linzor_pid" 2>/dev/null || true
        for ((i = 0; i < 50; i++)); do
            kill -0 "$linzor_pid" 2>/dev/null || break
            sleep 0.1
        done
    fi
    if ((installed)); then
        run_dpkg "$work/purge.log" --purge python3-linzor linzor || cat "$work/purge.log" >&2
    fi
    for f in "${strays[@]}"; do
        rm -f "$f"
    done
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    for f in package.log lintian.log install.log launch.log remove.log xvfb.log opened.txt; do
        [[ -s $work/$f ]] && { echo "--- $f" >&2; tail -n 40 "$work/$f" >&2; }
    done
    exit 1
}

# shellcheck source=SCRIPTDIR/shell_helpers.sh
source "$(dirname "$0")/shell_helpers.sh"

# dpkg with its arguments; while another dpkg or apt holds the package database, it waits and
# tries again (up to a minute).
run_dpkg() {
    local log=$1
    shift
    for ((i = 0; i < 60; i++)); do
        dpkg "$@" >>"$log" 2>&1 && return 0
        grep -q 'lock' "$log" || return 1
        sleep 1
    done
    return 1
}

# A file this run must not leave in the program's folder: it was not there before and is now.
left_in_bin() {
    local f
    for f in "${strays[@]}"; do
        [[ -e $f ]] && return 0
    done
    return 1
}

# --- Build and check the package.
"$src/scripts/package" "$out" >"$work/package.log" 2>&1 || fail "scripts/package failed"
deb=$(tail -n 1 "$work/package.log")
pydeb=$(tail -n 2 "$work/package.log" | head -n 1)
arch=$(dpkg --print-architecture)
[[ -f $deb && $(basename "$deb") == linzor_*_$arch.deb ]] ||
    fail "no package named linzor_<version>_<arch>.deb: $deb"
[[ -f $pydeb && $(basename "$pydeb") == python3-linzor_*_$arch.deb ]] ||
    fail "no package named python3-linzor_<version>_<arch>.deb: $pydeb"
lintian --fail-on error "$deb" "$pydeb" >"$work/lintian.log" 2>&1 || fail "lintian reports errors"
version=$(dpkg-deb -f "$deb" Version)
dpkg-deb -f "$pydeb" Depends | grep -qF "linzor (= $version)" ||
    fail "python3-linzor does not depend on linzor $version: $(dpkg-deb -f "$pydeb" Depends)"
echo "built $deb and $pydeb; lintian: no errors"

# --- Install them.
installed=1
run_dpkg "$work/install.log" -i "$deb" "$pydeb" || fail "dpkg -i failed"
for f in /usr/bin/linzor /usr/bin/linzor-report /usr/share/applications/linzor.desktop \
    /usr/share/man/man1/linzor.1.gz /usr/share/doc/linzor/copyright \
    /usr/share/icons/hicolor/scalable/apps/linzor.svg \
    /usr/share/icons/hicolor/48x48/apps/linzor.png /usr/share/doc/python3-linzor/copyright \
    /usr/lib/python3/dist-packages/linzor/__init__.py /usr/lib/python3/dist-packages/linzor/py.typed \
    /usr/lib/python3/dist-packages/linzor/_linzor.pyi \
    "/usr/lib/python3/dist-packages/linzor/_linzor.$(/usr/bin/python3 -c 'import sysconfig; print(sysconfig.get_config_var("SOABI"))').so" \
    /usr/share/doc/python3-linzor/examples/site_on_dask.py; do
    dpkg -S "$f" >/dev/null 2>&1 || fail "the packages do not install $f"
done
for f in /usr/bin/linzor /usr/bin/linzor-report; do
    readelf -d "$f" | grep -qE 'RPATH|RUNPATH' && fail "$f carries a run path"
done
echo "installed"

# --- The module, as a user imports it: the system's python3, no path of ours, another folder.
printf '<a href="one.html">1</a>' >"$work/module page.html"
(cd / && env -u PYTHONPATH -u PYTHONHOME LC_ALL=C /usr/bin/python3 -I - "$work/module page.html" \
    "$version" >"$work/module.log" 2>&1 <<'PY'
import sys, linzor
assert linzor.__file__.startswith("/usr/lib/python3/dist-packages/"), linzor.__file__
assert linzor.__version__ == sys.argv[2], linzor.__version__
path = sys.argv[1]
page = linzor.scan_file(path)
assert page["links"] == [{"target": "one.html", "count": 1}], page
sys.stdout.buffer.write(linzor.report(open(path, "rb").read(), path))
PY
) || fail "python3 -c 'import linzor' fails after installing: $(cat "$work/module.log")"
LC_ALL=C /usr/bin/linzor-report "$work/module page.html" | cmp -s - "$work/module.log" ||
    fail "the installed module's report differs from the installed command's"
echo "python3: import linzor works, its report is the command's"
# Type checkers find the installed package's types (when Debian's mypy is there).
if command -v mypy >/dev/null; then
    printf 'import linzor\nreveal_type(linzor.scan_file)\nlinzor.scan_file(1)\n' >"$work/typed.py"
    (cd "$work" && env -u PYTHONPATH mypy --no-incremental --cache-dir "$work/mypy" typed.py \
        >"$work/mypy.log" 2>&1) || true
    if ! grep -q 'Revealed type is "def (path: Union\[builtins.str' "$work/mypy.log" ||
        ! grep -q 'typed.py:3: error: Argument 1 to "scan_file" has incompatible type "int"' \
            "$work/mypy.log"; then
        fail "mypy does not see the installed package's types: $(cat "$work/mypy.log")"
    fi
    echo "mypy: the installed package's types are found"
fi

# --- An X server of our own, with a cookie of our own.
start_own_x_server

# --- A fresh user environment: its own HOME, runtime folder and a recording opener; the
# desktop entry names the program without a folder, so /usr/bin comes right after the opener
# on the PATH.
mkdir -p "$work/home" "$work/run" "$work/bin" "$work/pages dir"
chmod 700 "$work/run"
cat >"$work/bin/xdg-open" <<OPENER
#!/bin/sh
echo "\$1" >>"$work/opened.txt"
OPENER
chmod +x "$work/bin/xdg-open"
page="$work/pages dir/a page.html"
printf '<a href="one.html">1</a><img src="one.png">' >"$page"

# Only the launch gets this environment: the removal at the end needs root's own PATH.
user_home=$work/home
env -u XDG_DATA_HOME -u XDG_CONFIG_HOME -u XDG_CACHE_HOME HOME="$user_home" \
    XDG_RUNTIME_DIR="$work/run" PATH="$work/bin:/usr/bin:/bin" \
    DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-bus" NO_AT_BRIDGE=1 QT_QPA_PLATFORM=xcb \
    gio launch /usr/share/applications/linzor.desktop "$page" >"$work/launch.log" 2>&1 ||
    fail "gio launch failed"

# The window is named "Linzor", then "Linzor – PAGE" once the page is analysed; a window of the
# toolkit's own with that name has no process to it.
linzor_window_pid() {
    local window
    for window in $(xdotool search --name '^Linzor' 2>/dev/null); do
        xdotool getwindowpid "$window" 2>/dev/null && return 0
    done
    return 1
}
wait_for 200 linzor_window_pid >/dev/null || fail "the Linzor window did not appear"
linzor_pid=$(linzor_window_pid | head -n 1)
[[ $(readlink "/proc/$linzor_pid/exe") == /usr/bin/linzor ]] ||
    fail "the window is not the installed program: $(readlink "/proc/$linzor_pid/exe")"

report=$user_home/.local/share/Linzor/log.txt
report_names_page() {
    head -c 4096 "$report" 2>/dev/null | grep -qF "Datei: $page"$'\r'
}
if ! wait_for 100 report_names_page; then
    left_in_bin && fail "the report went to /usr/bin, not to $report"
    fail "no report in $report"
fi
grep -qF '1x one.html' "$report" || fail "the report misses the link"
wait_for 100 grep -qxF "$report" "$work/opened.txt" || fail "the opener was not asked for $report"
left_in_bin && fail "the program wrote into /usr/bin as well"
echo "opened through the desktop entry: report in $report"

# --- Remove it again.
kill "$linzor_pid"
# shellcheck disable=SC2016 # eval expands it, each time it is tried
wait_for 50 eval '! kill -0 "$linzor_pid"' || fail "the program did not end"
linzor_pid=
run_dpkg "$work/remove.log" -r python3-linzor linzor || fail "dpkg -r failed"
run_dpkg "$work/remove.log" --purge python3-linzor linzor || fail "dpkg --purge failed"
installed=0
for p in linzor python3-linzor; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed' &&
        fail "the package $p is still installed"
done
# The package's folder goes whole, with the bytecode compiled for it.
for f in /usr/bin/linzor /usr/bin/linzor-report /usr/share/applications/linzor.desktop \
    /usr/lib/python3/dist-packages/linzor /usr/share/doc/python3-linzor; do
    [[ -e $f ]] && fail "$f is left after removal"
done
echo "removed"
echo "PASS"
