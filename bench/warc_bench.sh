#!/usr/bin/env bash
# WARC archives, whole process, on one archive of some 120 MB (400 MB of HTML, written by
# bench/make_warc.py): linzor-report --summary on one core beside inflating the same members
# alone with igzip (the library the reader uses; zlib and libdeflate are printed beside it),
# --summary at -j 15 beside -j 1, and a Python script reading the records as warcio does and
# parsing the pages with lxml (bench/peers/warc_lxml.py).
#
#   bench/warc_bench.sh [BUILD] [MEGABYTES_OF_HTML]     (default build, 400)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
megabytes=${2:-400}
py=/usr/bin/python3
report=$build/cli/linzor-report
inflate=$build/bench/inflate_bench
archive=$build/bench/crawl-$megabytes.warc.gz

[[ -x $report && -x $inflate ]] || cmake --build "$build" --target linzor-report inflate_bench -j6
[[ -f $archive ]] || $py bench/make_warc.py "$archive" "$megabytes"
ls -l "$archive"

echo "== the three libraries on the archive's members (single core, best of 5)"
taskset -c 2 "$inflate" "$archive" 5

echo "== --summary on one core beside inflating alone with igzip"
hyperfine -N -w 1 -r 5 \
    "taskset -c 2 $inflate $archive 1 igzip" \
    "taskset -c 2 $report --summary -j 1 -o /dev/null $archive"

echo "== --summary at -j 15 beside -j 1"
hyperfine -N -w 1 -r 5 \
    "$report --summary -j 1 -o /dev/null $archive" \
    "$report --summary -j 15 -o /dev/null $archive"

echo "== a warcio-style reader with lxml (Python), once"
/usr/bin/time -f "%e s, %M KiB" $py bench/peers/warc_lxml.py "$archive" >/dev/null
/usr/bin/time -f "%e s, %M KiB" "$report" --summary -j 1 -o /dev/null "$archive"
