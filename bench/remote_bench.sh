#!/usr/bin/env bash
# The remote check against loopback web servers that answer after 20 ms.
#
#   bench/remote_bench.sh [PROGRAM] [URLS] [HOSTS] [-- EXTRA OPTIONS...]
#
# Writes pages naming URLS distinct URLs (default 10,000) spread over HOSTS hosts (default 100,
# the addresses 127.0.1.1...), each page naming 100 of them, then runs
#   linzor-report --check --remote EXTRA OPTIONS TREE
# under /usr/bin/time, and prints its wall time and peak memory, the same for the check without
# --remote, the time the limits allow, and what the servers saw: every URL asked exactly once,
# the connections made, the most connections one host had open at once (and, with --robots, how
# many times a robots.txt was asked: once per host).
#
# The limits allow URLS x 20 ms / (HOSTS x host concurrency) when the total limit is not lower;
# with the defaults (2 per host, 64 in all) the total limit binds first: URLS x 20 ms / 64.
set -euo pipefail
cd "$(dirname "$0")/.."
program=$(realpath "${1:-build/cli/linzor-report}")
urls=${2:-10000}
hosts=${3:-100}
shift $(($# < 3 ? $# : 3))
[[ ${1:-} == -- ]] && shift
extra=("$@")
delay_ms=20
port=18080
servers=${SERVERS:-4} # processes, so that the servers' own speed does not limit the run

work=$(mktemp -d)
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

# The pages: URL i on host (i mod HOSTS), 100 links a page.
python3 - "$work/tree" "$urls" "$hosts" "$port" <<'PY'
import os, sys
tree, urls, hosts, port = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
os.makedirs(tree)
for p in range((urls + 99) // 100):
    with open(os.path.join(tree, "page%05d.html" % p), "w") as f:
        for i in range(p * 100, min(urls, p * 100 + 100)):
            f.write('<a href="http://127.0.1.%d:%d/u%d">x</a>\n' % (i % hosts + 1, port, i))
PY

per=$(((hosts + servers - 1) / servers))
for ((s = 0; s < servers; s++)); do
    first=$((s * per + 1))
    n=$((hosts - s * per < per ? hosts - s * per : per))
    ((n > 0)) || continue
    python3 bench/remote_bench_server.py "$first" "$n" "$port" "$delay_ms" "$work/counts$s.json" &
    pids+=($!)
done
# Ready once every host takes connections.
python3 - "$hosts" "$port" <<'PY'
import socket, sys, time
hosts, port = int(sys.argv[1]), int(sys.argv[2])
deadline = time.time() + 20
for i in range(1, hosts + 1):
    while True:
        try:
            socket.create_connection(("127.0.1.%d" % i, port), timeout=1).close()
            break
        except OSError:
            if time.time() > deadline:
                sys.exit("server 127.0.1.%d not ready" % i)
            time.sleep(0.05)
PY

env -u http_proxy -u https_proxy -u all_proxy -u HTTP_PROXY -u HTTPS_PROXY -u ALL_PROXY \
    /usr/bin/time -f '%e %M' -o "$work/remote.time" \
    "$program" --check --remote "${extra[@]}" "$work/tree" >"$work/out" 2>"$work/err" || {
    echo "linzor-report failed: $(head -5 "$work/err") $(head -5 "$work/out")" >&2
    exit 1
}
/usr/bin/time -f '%e %M' -o "$work/local.time" "$program" --check "$work/tree" >/dev/null
for p in "${pids[@]}"; do kill -TERM "$p"; done
for p in "${pids[@]}"; do wait "$p" || true; done
pids=()

python3 - "$work" "$urls" "$hosts" "$delay_ms" "$servers" "${extra[*]}" <<'PY'
import json, os, sys
work, urls, hosts, delay, servers, extra = (sys.argv[1], int(sys.argv[2]), int(sys.argv[3]),
                                            int(sys.argv[4]), int(sys.argv[5]), sys.argv[6])
requests, most, connections = {}, {}, 0
for s in range(servers):
    path = os.path.join(work, "counts%d.json" % s)
    if os.path.exists(path):
        data = json.load(open(path))
        requests.update(data["requests"])
        most.update(data["most_connections"])
        connections += data["connections"]
# The robots.txt of each host (--robots) is no URL of the pages: counted apart.
robots = sum(n for key, n in requests.items() if key.endswith(" /robots.txt"))
requests = {key: n for key, n in requests.items() if not key.endswith(" /robots.txt")}
def option(name, default):
    words = extra.split()
    return int(words[words.index(name) + 1]) if name in words else default
per_host, total = option("--host-concurrency", 2), option("--max-concurrency", 64)
wall, rss = open(os.path.join(work, "remote.time")).read().split()
lwall, lrss = open(os.path.join(work, "local.time")).read().split()
formula = urls * delay / 1000 / (hosts * per_host)
allowed = urls * delay / 1000 / min(hosts * per_host, total)
once = sum(1 for n in requests.values() if n == 1)
print("remote check: %d URLs over %d hosts, %d ms answers, limits %d per host and %d in all"
      % (urls, hosts, delay, per_host, total))
print("  wall %.2f s, peak memory %.1f MB (check without --remote: %.2f s, %.1f MB)"
      % (float(wall), int(rss) / 1024, float(lwall), int(lrss) / 1024))
print("  URLs x %d ms / (hosts x host concurrency) = %.2f s: %.2fx"
      % (delay, formula, float(wall) / formula))
print("  URLs x %d ms / min(hosts x host concurrency, max concurrency) = %.2f s: %.2fx"
      % (delay, allowed, float(wall) / allowed))
print("  requests %d, distinct URLs asked %d, asked exactly once %d; robots.txt asked %d;"
      " connections %d, most to one host at once %d"
      % (sum(requests.values()), len(requests), once, robots, connections,
         max(most.values()) if most else 0))
if once != urls or len(requests) != urls:
    sys.exit("not every URL asked exactly once")
PY
