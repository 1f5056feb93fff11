#!/usr/bin/env bash
# The report of one page as a whole process, against the floor of reading the page and counting
# its "<" and ">" with memchr (bench/memchr_scan.cpp), on the 1 MiB and the 100 KB page of
# bench/peers/make_pages.py and on a page of 10 bytes, where start-up is all there is. Programs
# are given as NAME=PATH (an older build beside the new one); each round runs all of them in one
# hyperfine run, the order turned by one each round, and the medians of every round are printed
# with their ratio to the floor's median of that round; at the end of each page, the median of
# each program's ratios over the rounds (on a loaded machine a round's load falls on all alike,
# so the ratios vary less than the times).
#
#   bench/startup_bench.sh [--runs N] [--rounds N] NAME=PROGRAM...   (default 100 runs, 10 rounds)
#   e.g. bench/startup_bench.sh old=/tmp/prev/cli/linzor-report new=build/cli/linzor-report
set -euo pipefail
cd "$(dirname "$0")/.."
runs=100
rounds=10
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
        hyperfine -N --style none --warmup 30 --runs "$runs" --export-json "$work/r$round.json" \
            "${args[@]}" >/dev/null 2>&1
    done
    python3 - "$work" "$rounds" "${names[@]}" <<'PY'
import json, statistics, sys
work, rounds, names = sys.argv[1], int(sys.argv[2]), sys.argv[3:]
ratios = {name: [] for name in names}
for r in range(rounds):
    results = json.load(open(f"{work}/r{r}.json"))["results"]
    median = {x["command"]: x["median"] * 1e6 for x in results}
    floor = median["memchr-scan"]
    print(f"round {r}: " + "  ".join(f"{name} {median[name]:.0f} ({median[name] / floor:.3f}x)"
                                    for name in names))
    for name in names:
        ratios[name].append(median[name] / floor)
print("median ratio to memchr-scan: "
      + "  ".join(f"{name} {statistics.median(ratios[name]):.3f}x" for name in names[1:]))
PY
done
