#!/usr/bin/env bash
# linzor-report over a tree of many pages, beside reading the same pages with cat.
#
#   bench/tree_bench.sh [PROGRAM] [PAGES]
#
# Generates PAGES pages (default 10,000) into a temporary tree of sub-folders (the random pages
# of tests/pages/make_pages.py and the benchmark pages), then times with hyperfine, warm cache:
#   cat:      find TREE -name '*.html' -print0 | xargs -0 -P CORES cat >/dev/null
#   all:      linzor-report --format json TREE >/dev/null     (one worker per core)
#   one:      linzor-report --format json -j 1 TREE >/dev/null
# and prints the ratios all/cat and one/all, with pages per second and MB/s of each.
set -euo pipefail
cd "$(dirname "$0")/.."
program=$(realpath "${1:-build/cli/linzor-report}")
pages=${2:-10000}
cores=$(nproc)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tree=$work/tree
per_folder=500
folders=$(((pages + per_folder - 1) / per_folder))
for ((f = 0; f < folders; f++)); do
    n=$((pages - f * per_folder < per_folder ? pages - f * per_folder : per_folder))
    python3 tests/pages/make_pages.py "$tree/part$((f / 10))/folder$f" "$n" "$f" >/dev/null
done
for f in bench/pages/*.html; do cp "$f" "$tree/"; done
count=$(find "$tree" -name '*.html' | wc -l)
bytes=$(find "$tree" -name '*.html' -print0 | du -cb --files0-from=- | tail -1 | cut -f1)
echo "tree: $count pages, $bytes bytes, $cores cores; load: $(cut -d' ' -f1-3 /proc/loadavg)"

hyperfine --warmup 2 --runs "${RUNS:-10}" --export-json "$work/times.json" \
    -n cat "find '$tree' -name '*.html' -print0 | xargs -0 -P $cores cat >/dev/null" \
    -n all "'$program' --format json '$tree' >/dev/null" \
    -n one "'$program' --format json -j 1 '$tree' >/dev/null"

python3 - "$work/times.json" "$count" "$bytes" <<'PY'
import json, sys
times = {r["command"]: r["median"] for r in json.load(open(sys.argv[1]))["results"]}
count, mb = int(sys.argv[2]), int(sys.argv[3]) / 1e6
for name, t in times.items():
    print("%-4s median %.3f s: %8.0f pages/s, %7.1f MB/s" % (name, t, count / t, mb / t))
print("all / cat = %.2f (goal: at most 2)" % (times["all"] / times["cat"]))
print("one / all = %.2f (goal: at least 5 on 8 or more cores)" % (times["one"] / times["all"]))
PY
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
