#!/usr/bin/env bash
# Runs the built linzor-report and checks its exit status, its output bytes and its messages.
#   linzor_report_test.sh PROGRAM SOURCE_DIR CASE
set -uo pipefail
program=$1
source_dir=$2
case_name=$3

export LC_ALL=C
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAIL ($case_name): $*" >&2
    exit 1
}

# Runs the program with the given arguments; sets rc, and leaves stdout and stderr in files.
run() {
    "$program" "$@" >"$work/out" 2>"$work/err"
    rc=$?
}

expect_rc() {
    [[ $rc -eq $1 ]] || fail "exit status $rc, expected $1; stderr: $(cat "$work/err")"
}

expect_one_line_error() {
    [[ $(wc -l <"$work/err") -eq 1 ]] || fail "expected one line on stderr, got: $(cat "$work/err")"
    [[ ! -s "$work/out" ]] || fail "expected nothing on stdout, got: $(cat "$work/out")"
}

head_bytes() {
    printf '== Linzor v1.01 Logfile ==\r\n\r\nDatei: %s\r\n' "$1"
}

case "$case_name" in
example)
    # The bundled example page, named relative to the source folder as the README runs it.
    (cd "$source_dir" && "$program" examples/example.html >"$work/out" 2>"$work/err")
    rc=$?
    expect_rc 0
    cmp "$work/out" "$source_dir/tests/expected/example.report" || fail "report differs"
    [[ ! -s "$work/err" ]] || fail "unexpected stderr: $(cat "$work/err")"
    ;;
output-file)
    run -o "$work/report.txt" "$source_dir/examples/example.html"
    expect_rc 0
    [[ ! -s "$work/out" ]] || fail "stdout not empty with -o"
    run "$source_dir/examples/example.html"
    cmp "$work/out" "$work/report.txt" || fail "-o wrote other bytes than stdout"
    ;;
output-device)
    # A device of our own, the same as /dev/null: written in place, never replaced by a file.
    [[ $(id -u) -eq 0 ]] || { echo "SKIP: making a device node needs root"; exit 77; }
    mknod "$work/null" c 1 3
    run -o "$work/null" "$source_dir/examples/example.html"
    expect_rc 0
    [[ -c "$work/null" && $(stat -c %t,%T "$work/null") == 1,3 ]] || fail "the device was replaced"
    [[ $(ls -A "$work") == $'err\nnull\nout' ]] || fail "files left beside it: $(ls -A "$work")"
    ;;
output-fifo)
    # A named pipe with a reader gets the report; the pipe itself stays.
    mkfifo "$work/pipe"
    cat "$work/pipe" >"$work/got" &
    reader=$!
    run -o "$work/pipe" "$source_dir/examples/example.html"
    expect_rc 0
    wait "$reader"
    "$program" "$source_dir/examples/example.html" >"$work/expected"
    cmp "$work/got" "$work/expected" || fail "the reader got other bytes"
    [[ -p "$work/pipe" ]] || fail "the pipe was replaced"
    ;;
output-stdout)
    # A link to the standard output, as /dev/stdout is: the report goes through it, whether
    # the output is a pipe or a file, and the link stays.
    ln -s /proc/self/fd/1 "$work/stdout"
    "$program" "$source_dir/examples/example.html" >"$work/expected"
    "$program" -o "$work/stdout" "$source_dir/examples/example.html" 2>"$work/err" | cat >"$work/got"
    rc=${PIPESTATUS[0]}
    expect_rc 0
    cmp "$work/got" "$work/expected" || fail "through a pipe: other bytes"
    printf 'old content that is longer than nothing' >"$work/file"
    "$program" -o "$work/stdout" "$source_dir/examples/example.html" >"$work/file" 2>"$work/err"
    rc=$?
    expect_rc 0
    cmp "$work/file" "$work/expected" || fail "into a file: other bytes"
    [[ -L "$work/stdout" ]] || fail "the link was replaced"
    # Another user's program writing into a pipe this shell made, which that user may not open
    # anew: the report goes to the standard output it already has.
    if [[ $(id -u) -eq 0 ]] && id nobody >/dev/null 2>&1 &&
        runuser -u nobody -- test -r "$source_dir/examples/example.html" -a -x "$program"; then
        runuser -u nobody -- "$program" -o /proc/self/fd/1 "$source_dir/examples/example.html" \
            2>"$work/err" | cat >"$work/got"
        rc=${PIPESTATUS[0]}
        expect_rc 0
        cmp "$work/got" "$work/expected" || fail "as another user: other bytes"
    else
        echo "second user not tried: needs root, the user nobody and files it can read"
    fi
    ;;
output-folder)
    # A folder, and a link to a missing file: refused; nothing is made.
    mkdir "$work/folder"
    run -o "$work/folder" "$source_dir/examples/example.html"
    expect_rc 3
    expect_one_line_error
    [[ -z $(ls -A "$work/folder") ]] || fail "something was written into the folder"
    ln -s "$work/nowhere" "$work/dangling"
    run -o "$work/dangling" "$source_dir/examples/example.html"
    expect_rc 3
    expect_one_line_error
    [[ ! -e "$work/nowhere" && -L "$work/dangling" ]] || fail "the link's target was made"
    ;;
output-others)
    # Who owns what decides: another user's link or pipe in a shared folder is refused (exit 3,
    # one line), and so is a folder reached through their link; the user's own link to a file
    # leads to that file, which is replaced whole, keeping its bits, or kept when a write fails.
    if [[ $(id -u) -ne 0 ]] || ! id nobody >/dev/null 2>&1; then
        echo "SKIP: files of another user need root and the user nobody"
        exit 77
    fi
    page="$source_dir/examples/example.html"
    chmod 755 "$work"
    mkdir "$work/shared" "$work/private"
    chown nobody "$work/shared"
    printf 'secret' >"$work/private/secret"
    chmod 600 "$work/private/secret"
    runuser -u nobody -- ln -s "$work/private/secret" "$work/shared/report.txt"
    run -o "$work/shared/report.txt" "$page"
    expect_rc 3
    expect_one_line_error
    [[ $(cat "$work/private/secret") == secret ]] || fail "written through another user's link"
    runuser -u nobody -- mkfifo "$work/shared/pipe"
    # Refused at once; a program that waited for a reader would block in the open until timeout
    # ends it (status 124), however long a loaded machine takes to start it.
    timeout 20 "$program" -o "$work/shared/pipe" "$page" >"$work/out" 2>"$work/err"
    rc=$?
    [[ $rc -ne 124 ]] || fail "waits for a reader of another user's pipe"
    expect_rc 3
    runuser -u nobody -- ln -s "$work/private" "$work/shared/out"
    run --output-dir "$work/shared/out" "$page"
    expect_rc 3
    [[ $(ls "$work/private") == secret ]] || fail "a report tree went through another user's link"
    # The user's own link: the file it leads to is replaced, the link and the bits stay.
    ln -s private/secret "$work/mine"
    run -o "$work/mine" "$page"
    expect_rc 0
    "$program" "$page" >"$work/expected"
    cmp "$work/private/secret" "$work/expected" || fail "own link: other bytes"
    [[ -L "$work/mine" && $(stat -c %a "$work/private/secret") == 600 ]] ||
        fail "own link: the link or the bits changed"
    # A write that fails half way (a file size limit) leaves the old content whole.
    python3 -c 'print("".join("<a href=\"x%d\">" % i for i in range(2000)))' >"$work/big.html"
    (ulimit -f 1 && trap '' XFSZ && "$program" -o "$work/mine" "$work/big.html") 2>"$work/err"
    rc=$?
    expect_rc 3
    cmp "$work/private/secret" "$work/expected" || fail "a failed write lost the old content"
    ;;
missing)
    run "$work/nothing.html"
    expect_rc 1
    { head_bytes "$work/nothing.html"; printf 'Nicht gefunden'; } >"$work/expected"
    cmp "$work/out" "$work/expected" || fail "report differs"
    ;;
empty)
    : >"$work/empty.html"
    run "$work/empty.html"
    expect_rc 1
    { head_bytes "$work/empty.html"; printf 'L\xc3\xa4nge: 0 Byte; kein Scan m\xc3\xb6glich, da leere Datei'; } >"$work/expected"
    cmp "$work/out" "$work/expected" || fail "report differs"
    ;;
too-long)
    head -c 1048577 /dev/zero | tr '\0' x >"$work/big.html"
    run "$work/big.html"
    expect_rc 1
    { head_bytes "$work/big.html"; printf 'L\xc3\xa4nge: 1,048,577 Byte; kein Scan durchgef\xc3\xbchrt, da > 1 Mb'; } >"$work/expected"
    cmp "$work/out" "$work/expected" || fail "report differs"
    ;;
report-too-large)
    # Every URL runs to the one ")" at the end: the report would be tens of gigabytes.
    { printf '<STYLE>'; head -c 87000 /dev/zero | sed 's/\x0/@import url(/g'; printf ')</STYLE>'; } \
        >"$work/imports.html"
    run -o "$work/report.txt" "$work/imports.html"
    expect_rc 3
    expect_one_line_error
    grep -q "Bericht zu gro" "$work/err" || fail "no clear message: $(cat "$work/err")"
    [[ ! -e $work/report.txt ]] || fail "a report was written"
    ;;
usage)
    # Several pages are no mistake any more; these are.
    for args in "" "-x page.html" "-o" "-o '' a.html" "-o a -o b a.html" "--format xml a.html" \
        "-j 0 a.html" "--root" "--output-dir '' a.html"; do
        eval "run $args"
        expect_rc 2
        expect_one_line_error
    done
    ;;
help-version)
    run --help
    expect_rc 0
    grep -q -- '-o DATEI' "$work/out" || fail "--help does not describe -o"
    run --version
    expect_rc 0
    [[ $(cat "$work/out") == "linzor-report (Linzor) 1.1" ]] || fail "--version: $(cat "$work/out")"
    ;;
write-failure)
    run -o "$work/no/such/folder/report.txt" "$source_dir/examples/example.html"
    expect_rc 3
    expect_one_line_error
    grep -q "no/such/folder" "$work/err" || fail "message does not name the path"
    "$program" "$source_dir/examples/example.html" >/dev/full 2>"$work/err"
    rc=$?
    expect_rc 3
    [[ $(wc -l <"$work/err") -eq 1 ]] || fail "expected one line on stderr"
    ;;
no-log-file)
    # The command never writes "log.txt", not even beside itself.
    cp "$program" "$work/linzor-report"
    program="$work/linzor-report"
    run "$source_dir/examples/example.html"
    expect_rc 0
    [[ ! -e "$work/log.txt" ]] || fail "log.txt was written"
    ;;
several-pages)
    # Each report as it is alone, after a line naming its page, in the order given.
    cp "$source_dir/examples/example.html" "$work/b.html"
    run "$work/b.html" "$source_dir/examples/example.html" "$work/none.html"
    expect_rc 1
    for page in "$work/b.html" "$source_dir/examples/example.html" "$work/none.html"; do
        printf '==> %s <==\r\n' "$page"
        "$program" "$page"
        printf '\r\n'
    done >"$work/expected"
    cmp "$work/out" "$work/expected" || fail "reports of several pages differ"
    ;;
folders)
    # Pages by their names in any case, --include for others; an empty folder is said so.
    mkdir -p "$work/site/deep" "$work/empty"
    for name in a.html B.HTM deep/c.XHTML d.php notes.txt; do
        printf '<a href="x">' >"$work/site/$name"
    done
    run --format json "$work/site"
    expect_rc 0
    [[ $(grep -c . "$work/out") -eq 3 ]] || fail "expected 3 pages: $(cat "$work/out")"
    run --format json --include '*.PHP' "$work/site"
    [[ $(grep -c . "$work/out") -eq 4 ]] || fail "--include: $(cat "$work/out")"
    grep -q '"file":"'"$work"'/site/deep/c.XHTML"' "$work/out" || fail "path as found"
    run "$work/empty"
    expect_rc 1
    grep -q "keine Seite gefunden" "$work/err" || fail "empty folder: $(cat "$work/err")"
    ;;
check)
    # The older fixture site: every missing local file of each kind, and one missing fragment.
    cd "$source_dir/tests/site" || fail "no folder $source_dir/tests/site"
    run --check .
    expect_rc 4
    cmp "$work/out" "$source_dir/tests/expected/site.check" || fail "--check: $(cat "$work/out")"
    run --check --format json .
    expect_rc 4
    cmp "$work/out" "$source_dir/tests/expected/site.check.jsonl" || fail "--check json"
    run --check about.html "with space.html"
    expect_rc 0
    [[ ! -s "$work/out" ]] || fail "nothing is missing there: $(cat "$work/out")"
    grep -q '^linzor-report: geprüft: 2 Seiten, 0 Stylesheets, 0 Verweise' "$work/err" \
        || fail "closing line: $(cat "$work/err")"
    # A file given alone takes rooted references from its own folder unless --root says.
    run --check sub/page.html
    expect_rc 4
    grep -q '^sub/page.html:4:10: Ziel fehlt: /sub/page.html (gesucht: sub/sub/page.html)$' \
        "$work/out" || fail "root of a lone file: $(cat "$work/out")"
    run --check --root . sub/page.html
    expect_rc 4
    [[ $(grep -c . "$work/out") -eq 4 ]] || fail "--root: $(cat "$work/out")"
    grep -q '/sub/page.html ' "$work/out" && fail "--root: /sub/page.html is there"
    ;;
check-site)
    # The known-answer site: every kind of reference, each problem at its place, nothing else.
    # No orphans but one: src.html is named only by a line anchor that --exclude leaves out,
    # moved.html only redirects, start/*.html are entries by a pattern. The folder css/d.css,
    # linked as a style sheet, is named as not checked.
    cd "$source_dir/tests/check-site" || fail "no folder $source_dir/tests/check-site"
    known=(--check --orphans --entry root/index.html --entry 'root/start/*.html'
        --exclude '#[0-9]+(-[0-9]+)?$')
    run "${known[@]}" root/
    expect_rc 4
    cmp "$work/out" "$source_dir/tests/expected/check-site.txt" \
        || fail "known answers: $(diff "$work/out" "$source_dir/tests/expected/check-site.txt")"
    grep -q '^linzor-report: geprüft: 12 Seiten, 2 Stylesheets, 64 Verweise (1 ausgenommen, .* 25 fehlende Dateien, 3 fehlende Anker, .* 1 verwaiste Seiten$' \
        "$work/err" || fail "closing line: $(cat "$work/err")"
    [[ $(grep -c 'nicht geprüft,' "$work/err") -eq 1 ]] \
        || fail "one style sheet not checked: $(cat "$work/err")"
    grep -q '^linzor-report: Stylesheet nicht geprüft, ein Ordner: root/css/d.css$' "$work/err" \
        || fail "the folder as a style sheet: $(cat "$work/err")"
    run "${known[@]}" --format json root/
    expect_rc 4
    cmp "$work/out" "$source_dir/tests/expected/check-site.jsonl" || fail "json"
    # A root given with "//" gives the same answers: no path is shown with "//".
    run "${known[@]}" root//
    cmp "$work/out" "$source_dir/tests/expected/check-site.txt" \
        || fail "root//: $(diff "$work/out" "$source_dir/tests/expected/check-site.txt")"
    grep -q '//' "$work/err" && fail "root// in the messages: $(cat "$work/err")"
    run "${known[@]}" --root root// root//index.html
    grep -q '//' "$work/out" "$work/err" && fail "--root root//: $(cat "$work/out" "$work/err")"
    # What each orphan rule leaves out comes back without it: the page named only through an
    # excluded link is an orphan no more than before, the redirect with
    # --orphans-include-redirects, the entries without --entry.
    run --check --orphans --orphans-include-redirects --entry root/index.html \
        --exclude '#[0-9]+(-[0-9]+)?$' root/
    [[ $(grep 'verweist' "$work/out") == "root/moved.html:1:1: keine andere Seite verweist auf diese
root/orphan.html:1:1: keine andere Seite verweist auf diese
root/start/one.html:1:1: keine andere Seite verweist auf diese
root/start/two.html:1:1: keine andere Seite verweist auf diese" ]] || fail "orphans: $(cat "$work/out")"
    run --check --orphans-include-redirects root/
    expect_rc 2
    # A page named alone: ".." leads above its folder, as in a file manager, so that
    # sub/../../outside.txt is found beside root/; "/x" still starts from its folder.
    run --check root/index.html
    expect_rc 4
    cmp "$work/out" "$source_dir/tests/expected/check-site-alone.txt" \
        || fail "alone: $(diff "$work/out" "$source_dir/tests/expected/check-site-alone.txt")"
    run --check root/sub/based.html
    expect_rc 4
    [[ $(cat "$work/out") == "root/sub/based.html:3:10: Ziel fehlt: missing-based.html (gesucht: $(realpath root/other)/missing-based.html)
root/sub/based.html:4:10: Ziel fehlt: ../../../outside.txt (gesucht: $(realpath ..)/outside.txt)" ]] \
        || fail "alone, through its base: $(cat "$work/out")"
    # Without fragments, the three missing ones go; an excluded reference is not checked.
    run --check --no-fragments --exclude '^missing-(area|form)' --exclude 'outside' root/
    expect_rc 4
    [[ $(grep -c . "$work/out") -eq 20 ]] || fail "--no-fragments, --exclude: $(cat "$work/out")"
    grep -q 'Anker\|missing-area\|outside' "$work/out" && fail "left in: $(cat "$work/out")"
    grep -q '(5 ausgenommen,' "$work/err" || fail "excluded count: $(cat "$work/err")"
    # A folder target counts only when it holds an index file, with --index-files.
    run --check --index-files default.htm root/index.html
    grep -q '^root/index.html:46:10: Ziel fehlt: sub/#in-index (gesucht: root/sub/default.htm)$' \
        "$work/out" || fail "--index-files: $(cat "$work/out")"
    # A site as published: links to its own address and without extension are its files;
    # file: URLs outside the root are counted with those not followed.
    run --check --orphans --site-url https://example.org/docs/ --clean-urls published/
    expect_rc 4
    cmp "$work/out" "$source_dir/tests/expected/check-site-published.txt" \
        || fail "published: $(diff "$work/out" "$source_dir/tests/expected/check-site-published.txt")"
    grep -q '16 Verweise (0 ausgenommen, 2 mit anderem Schema, 2 entfernt, nicht geprüft);' \
        "$work/err" || fail "published, counts: $(cat "$work/err")"
    # Without the options, the same links are remote or missing.
    run --check published/
    grep -q '^published/index.html:8:10: Ziel fehlt: guide/start (gesucht: published/guide/start)$' \
        "$work/out" || fail "without --clean-urls: $(cat "$work/out")"
    grep -q 'missing-published' "$work/out" && fail "without --site-url: $(cat "$work/out")"
    run --site-url https://example.org/ published/
    expect_rc 2
    run --check --site-url mailto:x published/
    expect_rc 2
    grep -q -- '--site-url braucht eine http- oder https-URL, nicht mailto:x' "$work/err" \
        || fail "bad --site-url: $(cat "$work/err")"
    ;;
check-edges)
    # Pages that are not checked are named; a bad --root or expression is a usage error.
    run --check "$work/none.html"
    expect_rc 1
    grep -q '^linzor-report: Seite nicht geprüft, nicht gefunden: .*none.html$' "$work/err" \
        || fail "missing page: $(cat "$work/err")"
    printf 'x' >"$work/file"
    run --check --root "$work/file" "$work/file"
    expect_rc 2
    grep -q 'kein Ordner' "$work/err" || fail "--root file: $(cat "$work/err")"
    run --check --exclude '(' "$work/file"
    expect_rc 2
    run --orphans "$work/file"
    expect_rc 2
    run --format sarif --summary --check "$work/file"
    expect_rc 2
    # --columns: characters by default, bytes when asked; only for the check's text and JSON.
    printf '<p>\303\244\303\244</p><a href="gone.html">' >"$work/umlauts.html"
    run --check "$work/umlauts.html"
    grep -q ':1:19: Ziel fehlt: gone.html' "$work/out" || fail "character columns: $(cat "$work/out")"
    run --check --columns bytes --format json "$work/umlauts.html"
    grep -q '"line":1,"column":21,' "$work/out" || fail "byte columns: $(cat "$work/out")"
    for wrong in "--columns bytes $work/file" "--check --columns words $work/file" \
        "--check --format sarif --columns bytes $work/file"; do
        # shellcheck disable=SC2086 # the options are split on purpose
        run $wrong
        expect_rc 2
        grep -q -- '--columns' "$work/err" || fail "$wrong: $(cat "$work/err")"
    done
    # The forms for people are a summary's or a check's, one document: not a page's report.
    for args in "--format html" "--format markdown" "--format html --summary --output-dir $work/o"; do
        # shellcheck disable=SC2086 # the options are words
        run $args "$work/file"
        expect_rc 2
        grep -q 'gilt nur mit --summary oder --check, ohne --output-dir (Hilfe' "$work/err" ||
            fail "$args: $(cat "$work/err")"
    done
    # A page over 1 MiB is checked all the same; control bytes of a name are escaped.
    mkdir "$work/big"
    {
        printf '<a href="gone.html">'
        head -c 2000000 /dev/zero | tr '\0' ' '
        printf '\n<img src="gone\033[2J.png">'
    } >"$work/big/page.html"
    run --check "$work/big/page.html"
    expect_rc 4
    grep -q '^.*/big/page.html:1:10: Ziel fehlt: gone.html ' "$work/out" || fail "big page"
    grep -q '^.*/big/page.html:2:11: Ziel fehlt: gone\\033\[2J.png ' "$work/out" \
        || fail "escaped control: $(cat -v "$work/out")"
    # A page whose problems would take more than 64 MiB gives none of them: exit 3, and why.
    long=$(printf 'p%.0s' {1..240}).html
    mkdir "$work/limit"
    python3 -c 'import sys; sys.stdout.write("<a href=x>" * 240000)' >"$work/limit/$long"
    printf '<a href=y>' >"$work/limit/small.html"
    run --check "$work/limit"
    expect_rc 3
    grep -q "Prüfergebnis zu groß (über 64 MiB), nicht ausgegeben: .*/$long\$" "$work/err" \
        || fail "output limit: $(cat "$work/err")"
    [[ $(cat "$work/out") == "$work/limit/small.html:1:9: Ziel fehlt: y (gesucht: $work/limit/y)" ]] \
        || fail "the other page's problem: $(head -c 300 "$work/out")"
    # No problem at all: an empty SARIF log, still valid JSON.
    run --check --format sarif "$work/file"
    expect_rc 0
    python3 -c 'import json,sys; assert json.load(open(sys.argv[1]))["runs"][0]["results"] == []' \
        "$work/out" || fail "empty sarif: $(cat "$work/out")"
    # file: URLs lead to local files only below the root (clamped there as every reference);
    # one outside it is counted as not followed and never looked up; a .. never climbs above
    # the root.
    mkdir -p "$work/root/sub"
    printf 'x' >"$work/secret.txt"
    printf 'x' >"$work/root/inside.txt"
    real_work=$(realpath "$work")
    printf '<a href="file://%s/secret.txt"></a><a href="file://%s/nope.txt"></a>\n<a href="/../secret.txt"></a><a href="../../secret.txt"></a>\n<a href="file://%s/root/inside.txt"></a><a href="file://%s/root/sub/../gone.txt"></a><a href="file://%s/root/../secret.txt"></a>' \
        "$work" "$work" "$real_work" "$real_work" "$real_work" >"$work/root/sub/p.html"
    run --check --root "$work/root" "$work/root/sub/p.html"
    expect_rc 4
    [[ $(grep -c . "$work/out") -eq 3 ]] || fail "file: and clamping: $(cat "$work/out")"
    grep -q "nope.txt\|secret.txt (gesucht: $work/secret.txt)" "$work/out" \
        && fail "file: URL outside the root: $(cat "$work/out")"
    grep -q "Ziel fehlt: file://$real_work/root/sub/../gone.txt (gesucht: $work/root/gone.txt)" \
        "$work/out" || fail "file: URL below the root: $(cat "$work/out")"
    grep -q "Ziel fehlt: ../../secret.txt (gesucht: $work/root/secret.txt)" "$work/out" \
        || fail "clamped: $(cat "$work/out")"
    grep -q "7 Verweise (0 ausgenommen, 3 mit anderem Schema," "$work/err" \
        || fail "file: URLs outside the root counted: $(cat "$work/err")"
    # A style sheet that is no regular file is named, never opened: a pipe, a link to a device,
    # a folder; the exit status is a page's that is not checked.
    mkdir -p "$work/sheets/d.css"
    mkfifo "$work/sheets/pipe.css"
    ln -s /dev/null "$work/sheets/null.css"
    printf '<link rel=stylesheet href=pipe.css><link rel=stylesheet href=null.css>\n<style>@import "d.css";</style>' \
        >"$work/sheets/p.html"
    run --check "$work/sheets"
    expect_rc 1
    [[ $(cat "$work/err") == "linzor-report: Stylesheet nicht geprüft, ein Ordner: $work/sheets/d.css
linzor-report: Stylesheet nicht geprüft, keine gewöhnliche Datei: $work/sheets/null.css
linzor-report: Stylesheet nicht geprüft, keine gewöhnliche Datei: $work/sheets/pipe.css
linzor-report: geprüft: 1 Seiten, 0 Stylesheets,"* ]] || fail "sheets not checked: $(cat "$work/err")"
    # A page outside the root: "/x" from the root, any other beside the page.
    mkdir "$work/elsewhere"
    printf '<a href="/r.html"></a><a href="o.html"></a>' >"$work/elsewhere/p.html"
    run --check --root "$work/root" "$work/elsewhere/p.html"
    expect_rc 4
    grep -q "Ziel fehlt: /r.html (gesucht: $work/root/r.html)" "$work/out" \
        || fail "page outside the root: $(cat "$work/out")"
    grep -q "Ziel fehlt: o.html (gesucht: $(realpath "$work/elsewhere")/o.html)" "$work/out" \
        || fail "page outside the root: $(cat "$work/out")"
    ;;
check-sarif)
    # One SARIF 2.1.0 log, valid against the schema, one result per problem.
    cd "$source_dir/tests/check-site" || fail "no folder $source_dir/tests/check-site"
    run --check --format sarif --orphans root/
    expect_rc 4
    python3 "$source_dir/tests/sarif_valid.py" "$work/out" "$source_dir/../shared/sarif" \
        "$source_dir/../../shared/sarif" 32
    exit $?
    ;;
files-from)
    # The paths from standard input, as a pipe stage gets them: one a line, or NUL-separated.
    cd "$source_dir/tests/site" || fail "no test site"
    mapfile -t pages < <(find . -name '*.html' | LC_ALL=C sort)
    run --format json "${pages[@]}"
    cp "$work/out" "$work/expected"
    printf '%s\n' "${pages[@]}" | "$program" --format json --files-from - >"$work/out" 2>"$work/err"
    cmp -s "$work/out" "$work/expected" || fail "lines from standard input: $(cat "$work/err")"
    printf '%s\0' "${pages[@]}" | "$program" --format json -0 --files-from - >"$work/out" 2>"$work/err"
    cmp -s "$work/out" "$work/expected" || fail "NUL-separated: $(cat "$work/err")"
    printf '%s\n' "${pages[@]:1}" >"$work/list"
    run --format json --files-from "$work/list" "${pages[0]}"
    cmp -s "$work/out" "$work/expected" || fail "command line first, then the list"
    ;;
*)
    fail "unknown case"
    ;;
esac
exit 0
