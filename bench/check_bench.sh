#!/usr/bin/env bash
# linzor-report --check over a site, beside reading the same pages with cat.
#
#   bench/check_bench.sh [PROGRAM] [SITE] [--peer]
#
# SITE defaults to the Rust documentation (apt-get install rust-doc: /usr/share/doc/rust-doc/
# html), else a generated tree of 10,000 pages. Times with hyperfine, warm cache:
#   cat:           find SITE -name '*.html' -print0 | xargs -0 -P CORES -n 200 cat >/dev/null
#   check:         linzor-report --check SITE >/dev/null          (fragments checked)
#   no-fragments:  linzor-report --check --no-fragments SITE >/dev/null
# and prints the ratios to cat and the peak memory of each run of the check (GNU time).
# With --peer, also times linkchecker (Debian's linkchecker, local files only) once.
set -euo pipefail
cd "$(dirname "$0")/.."
program=$(realpath "${1:-build/cli/linzor-report}")
site=${2:-/usr/share/doc/rust-doc/html}
peer=${3:-}
cores=$(nproc)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [[ ! -d $site ]]; then
    site=$work/tree
    for ((f = 0; f < 20; f++)); do
        python3 tests/pages/make_pages.py "$site/folder$f" 500 "$f" >/dev/null
    done
fi
find "$site" -name '*.html' -print0 >"$work/pages"
count=$(tr -cd '\0' <"$work/pages" | wc -c)
bytes=$(du -cb --files0-from="$work/pages" | tail -1 | cut -f1)
echo "site: $site, $count pages, $bytes bytes, $cores cores; load: $(cut -d' ' -f1-3 /proc/loadavg)"

hyperfine -N --warmup 1 --runs 5 -i --export-json "$work/times.json" \
    -n cat "sh -c 'xargs -0 -P $cores -n 200 cat <$work/pages >/dev/null'" \
    -n check "sh -c '$program --check $site >/dev/null 2>&1'" \
    -n no-fragments "sh -c '$program --check --no-fragments $site >/dev/null 2>&1'"
python3 - "$work/times.json" <<'PY'
import json, sys
r = {x["command"]: x["mean"] for x in json.load(open(sys.argv[1]))["results"]}
for name in ("check", "no-fragments"):
    print("%s / cat: %.2fx" % (name, r[name] / r["cat"]))
PY
for option in "" --no-fragments; do
    /usr/bin/time -f "peak memory of --check $option: %M KB" \
        "$program" --check $option "$site" >/dev/null 2>"$work/err" || true
    tail -1 "$work/err"
done
if [[ $peer == --peer ]] && command -v linkchecker >/dev/null; then
    index=$site/index.html
    [[ -f $index ]] || index=$(head -zn1 "$work/pages" | tr -d '\0')
    /usr/bin/time -f "linkchecker: %e s, peak memory %M KB" \
        linkchecker --no-status --no-warnings --ignore-url='^https?:' "$index" \
        >"$work/peer.out" 2>"$work/peer.err" || true
    tail -1 "$work/peer.err"
fi
