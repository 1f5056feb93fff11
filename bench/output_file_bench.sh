#!/usr/bin/env bash
# Peak memory of linzor-report writing many large reports to a file (-o) beside writing the
# same to standard output: a file is written as the output comes, through a temporary beside it,
# so the two should differ by little, whatever the output's size.
#
#   bench/output_file_bench.sh [PROGRAM] [PAGES] [JOBS]
#
# Generates PAGES pages (default 20) of about 1 MB, each naming some 33,000 distinct links (a
# report of about 650 KB), and prints the peak resident memory (/usr/bin/time) and the time of
#   stdout:  linzor-report -j JOBS TREE >/dev/null
#   file:    linzor-report -j JOBS -o OUT TREE
# and the size of the output.
set -euo pipefail
cd "$(dirname "$0")/.."
program=$(realpath "${1:-build/cli/linzor-report}")
pages=${2:-20}
jobs=${3:-4}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/site"
python3 - "$work/site" "$pages" <<'PY'
import sys
folder, pages = sys.argv[1], int(sys.argv[2])
for p in range(pages):
    parts, size, i = [], 0, 0
    while size < 1000000:
        s = '<a href="t%d_%07d.html">x</a>' % (p, i)
        parts.append(s)
        size += len(s)
        i += 1
    with open("%s/p%03d.html" % (folder, p), "w") as f:
        f.write("".join(parts))
PY
/usr/bin/time -f "stdout: %M KB peak, %e s" "$program" -j "$jobs" "$work/site" >/dev/null
/usr/bin/time -f "file:   %M KB peak, %e s" "$program" -j "$jobs" -o "$work/out.txt" "$work/site"
echo "output: $(stat -c %s "$work/out.txt") bytes"
