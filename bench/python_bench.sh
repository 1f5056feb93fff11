#!/usr/bin/env bash
# The Python module beside the command and beside lxml, one run each (a machine shared with
# others gives figures that vary by some per cent).
#
#   bench/python_bench.sh [BUILD] [PAGES]      (BUILD default build, PAGES default 10,000)
#
# 1. One page of 1 MiB, in one process: the C++ scan of the bytes (build/bench/scan_bench),
#    linzor.scan with its dict, and the plain lxml script of bench/peers extracting the same
#    four lists (bench/python_scan_bench.py); on the page of compare_peers.sh (our sample pages
#    one after another) and on one document of the same bodies (a single <html>, which lxml
#    parses whole; it stops early in the other).
# 2. A tree of PAGES pages (the generator of tree_bench.sh), all cores, hyperfine:
#    linzor-report --format json TREE >/dev/null   beside
#    python3: every dict of linzor.scan_files(linzor.find_pages([TREE])) taken.
# 3. The largest resident size of both on that tree and on one a tenth its size (GNU time).
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
pages=${2:-10000}
py=/usr/bin/python3
export PYTHONPATH=$build/python
program=$build/cli/linzor-report
[[ -x $build/bench/scan_bench && -x $program ]] || { echo "build $build first" >&2; exit 1; }
$py -c 'import linzor' || { echo "no module linzor in $PYTHONPATH" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo "cores: $(nproc); load: $(cut -d' ' -f1-3 /proc/loadavg)"

# --- 1. One page.
$py bench/peers/make_pages.py "$work/pages" >/dev/null
$py - "$work/pages" <<'PY'
# One document: the head of the first sample page, then the bodies of the copies, under 1 MiB.
import os, re, sys
root = os.getcwd()
names = ["bench/pages/news.html", "bench/pages/shop.html", "bench/pages/blog.html",
         "examples/example.html"]
pages = [open(os.path.join(root, n), "rb").read() for n in names]
body = re.compile(rb"<body[^>]*>(.*)</body>", re.S | re.I)
head = pages[1].split(b"<body", 1)[0] + b"<body>\n"
out, n = bytearray(head), 1
while True:
    part = body.search(pages[n % 4].replace(b"@N@", str(n).encode())).group(1)
    if len(out) + len(part) + 16 > 1048576:
        break
    out += part
    n += 1
out += b"</body></html>\n"
open(os.path.join(sys.argv[1], "page-1mib-one.html"), "wb").write(out)
PY
printf '\n| page | bytes | C++ scan ms | linzor.scan ms | scan / C++ | lxml ms | lxml / scan | entries ours / lxml |\n'
printf '|---|---:|---:|---:|---:|---:|---:|---:|\n'
for name in page-1mib page-1mib-one; do
    page=$work/pages/$name.html
    read -r cpp_ms _ < <("$build/bench/scan_bench" "$page" 300)
    { read -r _ scan_ms scan_n; read -r _ lxml_ms lxml_n; } < <($py bench/python_scan_bench.py "$page" 300)
    $py -c 'import sys; c, s, l = map(float, sys.argv[1:4]); print("| %s | %d | %.3f | %.3f | %.2f | %.2f | %.1f | %s / %s |" % (sys.argv[4], int(sys.argv[5]), c, s, s / c, l, l / s, sys.argv[6], sys.argv[7]))' \
        "$cpp_ms" "$scan_ms" "$lxml_ms" "$name.html" "$(stat -c %s "$page")" "$scan_n" "$lxml_n"
done

# --- 2. A tree of pages.
make_tree() { # FOLDER COUNT
    local per_folder=500 f n folders=$((($2 + 499) / 500))
    for ((f = 0; f < folders; f++)); do
        n=$(($2 - f * per_folder < per_folder ? $2 - f * per_folder : per_folder))
        $py tests/pages/make_pages.py "$1/part$((f / 10))/folder$f" "$n" "$f" >/dev/null
    done
}
make_tree "$work/tree" "$pages"
make_tree "$work/small" $((pages / 10))
count=$(find "$work/tree" -name '*.html' | wc -l)
cat >"$work/consume.py" <<'PY'
import sys, linzor
n = 0
for page in linzor.scan_files(linzor.find_pages([sys.argv[1]])):
    n += 1
PY
echo
hyperfine -N --warmup 2 --runs "${RUNS:-10}" --export-json "$work/tree.json" --style basic \
    -n command "$program --format json $work/tree" \
    -n scan_files "$py $work/consume.py $work/tree" >"$work/hyperfine.log"
$py - "$work/tree.json" "$count" <<'PY'
import json, sys
t = {r["command"]: r for r in json.load(open(sys.argv[1]))["results"]}
c, m = t["command"]["median"], t["scan_files"]["median"]
print("tree of %s pages, all cores (median of %d runs): linzor-report --format json %.1f ms, "
      "scan_files %.1f ms, scan_files / command = %.2f (goal: at most 1.5)"
      % (sys.argv[2], len(t["command"]["times"]), c * 1000, m * 1000, m / c))
PY

# --- 3. Memory.
rss() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n 1; }
echo
printf '| largest resident KiB | %s pages | %s pages |\n|---|---:|---:|\n' $((pages / 10)) "$pages"
printf '| linzor-report --format json | %s | %s |\n' \
    "$(rss "$program" --format json "$work/small")" "$(rss "$program" --format json "$work/tree")"
printf '| scan_files | %s | %s |\n' \
    "$(rss $py "$work/consume.py" "$work/small")" "$(rss $py "$work/consume.py" "$work/tree")"
