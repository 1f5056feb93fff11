#!/usr/bin/env bash
# Side by side, whole process, on the same pages: linzor-report, and the tools a user would pick
# instead, each collecting the same kinds of references (links, images, style-sheet URLs,
# scripts): Python's html.parser, lxml, and xmllint --html with an XPath query; with a plain
# memchr scan of the file as the floor. Prints the median of each and its ratio to ours.
#
#   bench/compare_peers.sh [RUNS]        (default 20 runs each, after 3 warm-up runs)
#
# Needs hyperfine, python3-lxml and libxml2-utils (scripts/setup installs them). The peers are
# run with Debian's /usr/bin/python3.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-20}
build="build-peers"
py=/usr/bin/python3

scripts/setup
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DLINZOR_BUILD_APP=OFF \
    -DLINZOR_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target linzor-report -j"$(nproc)" >/dev/null
c++ -O2 -o "$build/memchr_scan" bench/memchr_scan.cpp
$py bench/peers/make_pages.py "$build/pages"

report=$PWD/$build/linzor-report
[[ -x $report ]] || report=$(find "$PWD/$build" -name linzor-report -type f -perm -u+x | head -1)
peers=$PWD/bench/peers
xpath='//@href | //img/@src | //@background | //@style | //style | //script/@src | //script'

for page in "$build"/pages/page-1mib.html "$build"/pages/page-100kb.html; do
    name=$(basename "$page" .html)
    hyperfine -N --style basic --warmup 3 --runs "$runs" --export-json "$build/$name.json" \
        -n linzor-report "$report $page" \
        -n memchr-scan "$build/memchr_scan $page" \
        -n lxml "$py $peers/refs_lxml.py $page" \
        -n html.parser "$py $peers/refs_htmlparser.py $page" \
        -n "xmllint --html" "xmllint --html --xpath '$xpath' $page" \
        >"$build/$name.log"
done

$py - "$build" <<'PY'
import json, os, sys
build = sys.argv[1]
for name in ("page-1mib", "page-100kb"):
    size = os.path.getsize(os.path.join(build, "pages", name + ".html"))
    results = json.load(open(os.path.join(build, name + ".json")))["results"]
    median = {r["command"]: r["median"] * 1000 for r in results}
    ours = median["linzor-report"]
    print(f"\n{name}.html, {size:,} bytes, {len(results[0]['times'])} runs each (median, ms)")
    print(f"| tool | median ms | min ms | max ms | time / linzor-report |")
    print(f"|---|---:|---:|---:|---:|")
    for r in results:
        print(f"| {r['command']} | {r['median']*1000:.2f} | {r['min']*1000:.2f} | "
              f"{r['max']*1000:.2f} | {r['median']*1000/ours:.2f} |")
    lx = median["lxml"] / ours
    floor = ours / median["memchr-scan"]
    print(f"lxml / linzor-report = {lx:.1f} (goal: at least 20); "
          f"linzor-report / memchr-scan = {floor:.2f} (goal: at most 2)")
PY
