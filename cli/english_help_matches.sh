#!/usr/bin/env bash
# The English help, kept beside the program for its English manual page, names the same
# options as the German help that linzor-report --help prints: an option added to one and not
# to the other fails here.
#
# Usage: english_help_matches.sh LINZOR_REPORT ENGLISH_HELP
set -euo pipefail
options() {
    # The option lines: two blanks, then the option's name.
    sed -n 's/^  \(-[^ ]*\).*/\1/p' | sort
}
german=$("$1" --help | options)
english=$(options <"$2")
if [ "$german" != "$english" ]; then
    echo "FAIL: the options of the English help differ from those of --help:" >&2
    diff <(echo "$german") <(echo "$english") >&2 || true
    exit 1
fi
[ -n "$german" ] || { echo "FAIL: no options found in --help" >&2; exit 1; }
echo "PASS: $(echo "$german" | wc -l) options in both"
