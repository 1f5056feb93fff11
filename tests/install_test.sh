#!/usr/bin/env bash
# Where the program keeps log.txt: an installed copy (cmake --install with any prefix, or staged
# with DESTDIR as a package build does) in the per-user folder, also as root and as a second
# user; a copy of the program alone, in a folder of the user's, beside itself.
#
# Usage: install_test.sh BUILD_DIR PAGE
set -euo pipefail

build_dir=$1
page_source=$2
work=$(mktemp -d /tmp/linzor-install-XXXXXX)
pids=()

cleanup() {
    local p
    for p in "${pids[@]}"; do
        kill "$p" 2>/dev/null || true
        wait "$p" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    for f in "$work"/*.err; do
        [[ -s $f ]] && { echo "--- $f" >&2; cat "$f" >&2; }
    done
    exit 1
}

# shellcheck source=SCRIPTDIR/shell_helpers.sh
source "$(dirname "$0")/shell_helpers.sh"

# A world-readable work folder, so that a second user can read the page and run the programs.
chmod 755 "$work"
mkdir -p "$work/bin"
cp "$page_source" "$work/page.html"
chmod 644 "$work/page.html"
cat >"$work/bin/xdg-open" <<'OPENER'
#!/bin/sh
exit 0
OPENER
chmod 755 "$work/bin/xdg-open"

# Starts PROGRAM (as the user $as_user when set) with its own home, data and runtime folders
# below $work/NAME, waits for its report in the per-user folder or beside itself, and ends it.
#   run_program NAME PROGRAM
run_program() {
    local name=$1 program=$2 home=$work/$1
    mkdir -p "$home/run"
    chmod 700 "$home/run"
    local -a as=()
    if [[ -n ${as_user:-} ]]; then
        chown -R "$as_user" "$home"
        as=(runuser -u "$as_user" --)
    fi
    "${as[@]}" env QT_QPA_PLATFORM=offscreen HOME="$home" XDG_DATA_HOME="$home/data" \
        XDG_RUNTIME_DIR="$home/run" XDG_CACHE_HOME="$home/cache" PATH="$work/bin:$PATH" \
        LINZOR_TEST_CLOSE_MESSAGES=1 "$program" "$work/page.html" >"$work/$name.out" \
        2>"$work/$name.err" &
    local pid=$!
    pids+=("$pid")
    local program_dir
    program_dir=$(dirname "$program")
    wait_for 150 test -e "$home/data/Linzor/log.txt" -o -e "$program_dir/log.txt" ||
        fail "$name: no report anywhere"
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    forget_pid "$pid"
}

# The report lies in the per-user folder, whole, and nothing beside the program.
expect_in_user_folder() {
    local name=$1 program_dir=$2
    grep -qF "Datei: $work/page.html" "$work/$name/data/Linzor/log.txt" ||
        fail "$name: the report is not in the per-user folder"
    [[ ! -e $program_dir/log.txt && ! -e $program_dir/Linzor.ini ]] ||
        fail "$name: files written beside the installed program in $program_dir"
    echo "$name: report in the per-user folder"
}

# 1. cmake --install with a prefix of its own.
cmake --install "$build_dir" --prefix "$work/prefix" >"$work/install.log" 2>&1 ||
    fail "cmake --install failed: $(cat "$work/install.log")"
[[ -f $work/prefix/share/linzor/installed ]] || fail "no install marker"
run_program prefix "$work/prefix/bin/linzor"
expect_in_user_folder prefix "$work/prefix/bin"

# 2. A staged install, as a package build makes it.
DESTDIR=$work/stage cmake --install "$build_dir" --prefix /usr >"$work/stage.log" 2>&1 ||
    fail "staged install failed: $(cat "$work/stage.log")"
run_program stage "$work/stage/usr/bin/linzor"
expect_in_user_folder stage "$work/stage/usr/bin"

# 3. The installed copy run by a second user.
if [[ $(id -u) -eq 0 ]] && id nobody >/dev/null 2>&1; then
    as_user=nobody run_program nobody "$work/prefix/bin/linzor"
    expect_in_user_folder nobody "$work/prefix/bin"
    [[ $(stat -c %U "$work/nobody/data/Linzor") == nobody ]] || fail "nobody: folder not theirs"
else
    echo "skipped the second user: needs root and the user nobody"
fi

# 4. The program alone, copied into a folder of the user's: beside itself.
mkdir -p "$work/copy"
cp "$work/prefix/bin/linzor" "$work/copy/linzor"
run_program copy "$work/copy/linzor"
grep -qF "Datei: $work/page.html" "$work/copy/log.txt" || fail "copy: the report is not beside it"
[[ ! -e $work/copy/data ]] || fail "copy: the per-user folder was used"
echo "copy: report beside the program"
echo PASS
