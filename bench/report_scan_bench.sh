#!/usr/bin/env bash
# The in-process report scan, old against new: two builds of bench/analysis_bench (an older one
# from scripts/bench-against, or a copy kept before a change) run one after the other, ROUNDS
# times, on the benchmarks FILTER selects (default BuildReport/realistic, the 1 MiB page of
# sample pages), so that both meet the same load of the machine. Prints each round's median
# speed of each and, at the end, the median over the rounds.
#
#   bench/report_scan_bench.sh OLD_BENCH NEW_BENCH [ROUNDS] [FILTER]
set -euo pipefail
old=$1
new=$2
rounds=${3:-5}
filter=${4:-'BuildReport/realistic$'}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for ((round = 0; round < rounds; ++round)); do
    for side in old new; do
        bench=$old
        [[ $side == new ]] && bench=$new
        "$bench" --benchmark_filter="$filter" --benchmark_repetitions=3 \
            --benchmark_report_aggregates_only=true --benchmark_format=json \
            >"$work/$side-$round.json" 2>/dev/null
    done
done
python3 - "$work" "$rounds" <<'PY'
import json, statistics, sys
work, rounds = sys.argv[1], int(sys.argv[2])
speeds = {}
for side in ("old", "new"):
    for r in range(rounds):
        for b in json.load(open(f"{work}/{side}-{r}.json"))["benchmarks"]:
            if b.get("aggregate_name") == "median":
                speeds.setdefault((b["run_name"], side), []).append(b["bytes_per_second"] / 1e6)
for name in sorted({n for n, _ in speeds}):
    old, new = speeds[(name, "old")], speeds[(name, "new")]
    print(f"{name}: old " + " ".join(f"{x:.0f}" for x in old) + " MB/s, new "
          + " ".join(f"{x:.0f}" for x in new) + " MB/s")
    print(f"  median old {statistics.median(old):.0f} MB/s, new {statistics.median(new):.0f} MB/s,"
          f" new / old {statistics.median(new) / statistics.median(old):.3f}")
PY
