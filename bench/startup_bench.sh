#!/usr/bin/env bash
# The report of one page as a whole process, against the floor of reading the page and counting
# its "<" and ">" with memchr (bench/memchr_scan.cpp), on the 1 MiB and the 100 KB page of
# bench/peers/make_pages.py and on a page of 10 bytes, where start-up is all there is. Programs
# are given as NAME=PATH (an older build beside the new one); each round runs all of them in one
# hyperfine run, the order turned by one each round, and the medians of every round are printed
# with their ratio to the floor's median of that round.
#
#   bench/startup_bench.sh [--runs N] [--rounds N] NAME=PROGRAM...
#   e.g. bench/startup_bench.sh old=/tmp/prev/cli/linzor-report new=build/cli/linzor-report
set -euo pipefail
cd "$(dirname "$0")/.."
runs=500
rounds=3
while [[ $# -gt 0 && $1 == --* ]]; do
    case $1 in
    --runs) runs=$2; shift 2 ;;
    --rounds) rounds=$2; shift 2 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
    esac
done
[[ $# -gt 0 ]] || { sed -n '2,10p' "$0" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
c++ -O2 -o "$work/memchr_scan" bench/memchr_scan.cpp
python3 bench/peers/make_pages.py "$work"
printf '<a href=x>' >"$work/page-10b.html"

names=(memchr-scan)
programs=("$work/memchr_scan")
for arg in "$@"; do
    names+=("${arg%%=*}")
    programs+=("$(realpath "${arg#*=}")")
done
n=${#names[@]}

for page in page-1mib page-100kb page-10b; do
    echo "== $page.html, $(stat -c %s "$work/$page.html") bytes, $runs runs per round (median us, ratio to memchr-scan)"
    for ((round = 0; round < rounds; ++round)); do
        args=()
        for ((k = 0; k < n; ++k)); do
            i=$(((k + round) % n))
            args+=(-n "${names[i]}" "${programs[i]} $work/$page.html")
        done
        hyperfine -N --style none --warmup 30 --runs "$runs" --export-json "$work/r.json" \
            "${args[@]}" >/dev/null 2>&1
        python3 - "$work/r.json" "$round" <<'PY'
import json, sys
results = json.load(open(sys.argv[1]))["results"]
median = {r["command"]: r["median"] * 1e6 for r in results}
floor = median["memchr-scan"]
names = sorted(median, key=lambda name: name != "memchr-scan")
print(f"round {sys.argv[2]}: " + "  ".join(f"{name} {median[name]:.0f} ({median[name] / floor:.3f}x)"
                                         for name in names))
PY
    done
done
