#!/usr/bin/env python3
"""How long servers that stall can hold the remote check: wall time and peak memory of
linzor-report --check --remote, under /usr/bin/time, for each program given, on loopback servers
of tests/loopback_http.py:

    bench/remote_bench_limits.py PROGRAM... [-- EXTRA OPTIONS...]

  busy-60   2 URLs of a host that answers every request with 429 and Retry-After: 60
  busy-2    20 URLs of a host that answers every request with 429 and Retry-After: 2
  chain     a chain of 10 redirects, each answered after 4 s, under --timeout 5
  names     200 URLs of one server reached by 20 names (127.0.0.1, localhost, n0.localhost...),
            each answered after 20 ms: the limit per server holds them to 2 at once (2 s)
  web       2,000 URLs over 10 hosts (127.0.0.1...), each answered after 20 ms: 2 s at 2 per host

Each line: case, program, wall seconds, peak KiB, exit status, the most connections the case's
servers had open at once (to one of them, and to all), and the problems by kind.
EXTRA OPTIONS (e.g. --max-time 10) go to every program after the first, so that an old build
that lacks them can run beside a new one.
"""

import json
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests"))
from loopback_http import ServerSet  # noqa: E402

args = sys.argv[1:]
extra = args[args.index("--") + 1:] if "--" in args else []
programs = [os.path.abspath(p) for p in (args[:args.index("--")] if "--" in args else args)]
env = {k: v for k, v in os.environ.items() if "proxy" not in k.lower()}


def measure(program, urls, options, servers):
    for s in servers.servers:
        s.connections.most = 0
    servers.connections.most = 0
    with tempfile.TemporaryDirectory() as work:
        page = os.path.join(work, "p.html")
        with open(page, "w") as f:
            for url in urls:
                f.write('<a href="%s">x</a>\n' % url)
        timing = os.path.join(work, "time")
        p = subprocess.run(["/usr/bin/time", "-f", "%e %M", "-o", timing, program, "--check",
                            "--remote", "--format", "json", *options, page],
                           env=env, capture_output=True)
        with open(timing) as f:
            seconds, kib = f.read().split()[-2:]
        kinds = {}
        for line in p.stdout.decode().splitlines():
            problem = json.loads(line)
            key = problem["problem"] + (": " + problem["reason"] if "reason" in problem else "")
            kinds[key] = kinds.get(key, 0) + 1
        most = max(s.connections.most for s in servers.servers)
        return seconds, kib, p.returncode, (most, servers.connections.most), kinds


with ServerSet() as servers:
    s = servers.add()
    hosts = [s] + [servers.add() for _ in range(9)]
    port = s.base.rsplit(":", 1)[1]
    names = ["127.0.0.1", "localhost"] + ["n%d.localhost" % i for i in range(18)]
    cases = [
        ("busy-60", [s.url("/busy/429/60?n=%d" % i) for i in range(2)], []),
        ("busy-2", [s.url("/busy/429/2?n=%d" % i) for i in range(20)], []),
        ("chain", [s.url("/slow-chain/10/4000")], ["--timeout", "5"]),
        ("names", ["http://%s:%s/slow/20?n=%d" % (name, port, i) for name in names
                   for i in range(10)], []),
        ("web", [h.url("/slow/20?n=%d" % i) for i in range(200) for h in hosts], []),
    ]
    for name, urls, options in cases:
        for i, program in enumerate(programs):
            seconds, kib, rc, most, kinds = measure(program, urls,
                                                    options + (extra if i > 0 else []), servers)
            print("%-8s %-40s %7s s %7s KiB  exit %d  connections %d/%d  %s"
                  % (name, program, seconds, kib, rc, most[0], most[1], kinds), flush=True)
