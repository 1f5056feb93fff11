#!/usr/bin/env bash
# The manual pages as an install lays them out: German for both programs where man looks first,
# the English translations where man looks under an English locale (man -L en), each page
# without a warning of the formatter.
#
# Usage: man_pages_test.sh BUILD_DIR
set -euo pipefail

build_dir=$1
work=$(mktemp -d /tmp/linzor-man-XXXXXX)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

DESTDIR=$work/stage cmake --install "$build_dir" --prefix /usr >"$work/install.log" 2>&1 ||
    fail "install failed: $(cat "$work/install.log")"
man_dir=$work/stage/usr/share/man

# NAME line of the page man picks for PROGRAM under the language LANGUAGE.
name_line() {
    MANPATH=$man_dir MANWIDTH=200 man -L "$2" "$1" 2>/dev/null |
        awk '/^(NAME|BEZEICHNUNG)$/ { getline; sub(/^ +/, ""); print; exit }'
}

check() {
    local program=$1 language=$2 expected=$3 line
    line=$(name_line "$program" "$language")
    [[ $line == "$program - $expected" ]] || fail "man -L $language $program shows: $line"
    echo "man -L $language $program: $line"
}
check linzor de "Statistik der Links, Bilder, Stylesheets und Skripte einer HTML-Datei"
check linzor en "statistics of the links, images, style sheets and scripts of an HTML file"
check linzor-report de "Statistik der Verweise von HTML-Seiten"
check linzor-report en "statistics of the references of HTML pages"

for page in "$man_dir"/man1/linzor.1 "$man_dir"/man1/linzor-report.1 \
    "$man_dir"/en/man1/linzor.1 "$man_dir"/en/man1/linzor-report.1; do
    [[ -f $page ]] || fail "not installed: $page"
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
    [[ -z $warnings ]] || fail "$page: $warnings"
done
echo "PASS"
