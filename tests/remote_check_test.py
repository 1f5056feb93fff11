#!/usr/bin/env python3
"""Runs linzor-report --check --remote against web servers of its own on loopback addresses.

    remote_check_test.py PROGRAM CASE

No other address is ever named: every URL of every page points at a server the case started.
"""

import csv
import io
import json
import os
import socket
import stat
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from loopback_http import ServerSet, make_certificate, tls_context  # noqa: E402

PROGRAM = sys.argv[1]
CASE = sys.argv[2]
WORK = tempfile.mkdtemp()
os.chmod(WORK, 0o700)

# The proxy settings of the environment would send the requests elsewhere.
ENV = {k: v for k, v in os.environ.items() if "proxy" not in k.lower()}
ENV["LC_ALL"] = "C"


def fail(message):
    print("FAIL (%s): %s" % (CASE, message), file=sys.stderr)
    sys.exit(1)


def check(condition, message):
    if not condition:
        fail(message)


def page(name, *urls):
    """A page naming each URL in a link, in the order given."""
    path = os.path.join(WORK, name)
    with open(path, "w") as f:
        for url in urls:
            f.write('<a href="%s">x</a>\n' % url)
    return path


def run(*args, expect=None):
    """Runs the program in WORK; returns (exit status, stdout lines, stderr)."""
    p = subprocess.run([PROGRAM, *args], cwd=WORK, env=ENV, capture_output=True, timeout=60)
    out = p.stdout.decode("utf-8", "replace").splitlines()
    err = p.stderr.decode("utf-8", "replace")
    if expect is not None:
        check(p.returncode == expect,
              "exit %d, expected %d; stdout %s; stderr %s" % (p.returncode, expect, out, err))
    return p.returncode, out, err


def run_json(*args, expect=None, places=False):
    """The problems as JSON objects; their line and column, checked to be places in the page,
    left out unless places is true."""
    rc, out, err = run("--format", "json", *args, expect=expect)
    problems = [json.loads(line) for line in out]
    for p in problems:
        check(p["line"] >= 1 and p["column"] >= 1, "place %s" % p)
        if not places:
            del p["line"], p["column"]
    return problems


def asked(servers, path):
    """How many requests of each method the servers saw for path."""
    seen = [r[0] for r in servers.requests() if r[1] == path]
    return {m: seen.count(m) for m in set(seen)}


def case_statuses():
    # Every class of status: only 2xx is fine unless --accept says more; the User-Agent names
    # the program and its version.
    with ServerSet() as servers:
        s = servers.add()
        codes = [200, 204, 304, 403, 404, 410, 500, 503]
        page("p.html", *[s.url("/status/%d" % c) for c in codes])
        problems = run_json("--check", "--remote", "p.html", expect=4)
        got = {p["target"]: p for p in problems}
        check(sorted(got) == sorted(s.url("/status/%d" % c) for c in [304, 403, 404, 410, 500, 503]),
              "problems %s" % problems)
        for c in [304, 403, 404, 410, 500, 503]:
            url = s.url("/status/%d" % c)
            check(got[url] == {"page": "p.html", "target": url, "path": url,
                               "problem": "remote_broken", "status": c}, "json %s" % got[url])
        # Each problem at the place of its link: page() writes one link a line.
        placed = run_json("--check", "--remote", "p.html", expect=4, places=True)
        check([(p["line"], p["column"]) for p in placed] == [(3, 10), (4, 10), (5, 10), (6, 10),
                                                             (7, 10), (8, 10)],
              "places %s" % placed)
        rc, out, err = run("--check", "--remote", "p.html", expect=4)
        url = s.url("/status/404")
        check("p.html:5:10: Ziel antwortet mit Status 404: %s (%s)" % (url, url) in out,
              "text %s" % out)
        problems = run_json("--check", "--remote", "--accept", "200..299,300..399,403", "p.html",
                            expect=4)
        check(sorted(p["status"] for p in problems) == [404, 410, 500, 503], "--accept %s" % problems)
        agents = {r[2].get("User-Agent") for r in s.requests}
        check(len(agents) == 1 and list(agents)[0].startswith("linzor-report/1."),
              "User-Agent %s" % agents)
        # Only HEAD: nothing here asked for a body.
        check({r[0] for r in s.requests} == {"HEAD"}, "methods %s" % s.requests)
        rc, out, err = run("--check", "--remote", "--accept", "200..x", "p.html", expect=2)


def case_head_refused():
    with ServerSet() as servers:
        s = servers.add()
        page("p.html", s.url("/head-refused/405"), s.url("/head-refused/501"),
             s.url("/head-refused-get/404"))
        problems = run_json("--check", "--remote", "p.html", expect=4)
        url = s.url("/head-refused-get/404")
        check(problems == [{"page": "p.html", "target": url, "path": url,
                            "problem": "remote_broken", "status": 404}], "problems %s" % problems)
        for path in ["/head-refused/405", "/head-refused/501", "/head-refused-get/404"]:
            check(asked(servers, path) == {"HEAD": 1, "GET": 1}, "%s: %s" % (path, asked(servers, path)))


def case_timeout():
    # --timeout is a URL's time: an answer slower than that uses it up (nothing is left to ask
    # again with), and so does a chain of slow redirects, however fast each hop is.
    with ServerSet() as servers:
        s = servers.add()
        page("p.html", s.url("/slow/4000"), s.url("/slow/10"), s.url("/slow-chain/10/400"),
             s.url("/slow-chain/2/100"))
        start = time.monotonic()
        problems = run_json("--check", "--remote", "--timeout", "1.5", "p.html", expect=4)
        took = time.monotonic() - start
        check(problems == [{"page": "p.html", "target": url, "path": url,
                            "problem": "remote_unreachable", "reason": "Zeitüberschreitung (libcurl 28)"}
                           for url in [s.url("/slow/4000"), s.url("/slow-chain/10/400")]],
              "problems %s" % problems)
        check(asked(servers, "/slow/4000") == {"HEAD": 1}, "asked %s" % asked(servers, "/slow/4000"))
        hops = [r[1] for r in s.requests if r[1].startswith("/slow-chain/") and r[1].endswith("/400")]
        check(len(hops) <= 4, "hops asked within 1.5 s: %s" % hops)
        check(took < 3, "took %.1f s" % took)


def case_reset():
    with ServerSet() as servers:
        s = servers.add()
        page("p.html", s.url("/reset"), s.url("/reset-once"))
        problems = run_json("--check", "--remote", "p.html", expect=4)
        url = s.url("/reset")
        check(problems == [{"page": "p.html", "target": url, "path": url,
                            "problem": "remote_unreachable", "reason": "Verbindung abgebrochen (libcurl 56)"}],
              "problems %s" % problems)
        check(asked(servers, "/reset") == {"HEAD": 2}, "asked %s" % asked(servers, "/reset"))
        check(asked(servers, "/reset-once") == {"HEAD": 2}, "asked %s" % asked(servers, "/reset-once"))
        times = [r[3] for r in s.requests if r[1] == "/reset"]
        check(times[1] - times[0] >= 0.9, "no back-off: %.2f s" % (times[1] - times[0]))
    # No server at all on a port of ours: no connection.
    with ServerSet() as servers:
        s = servers.add()
        closed = s.url("/x")
    page("q.html", closed)
    problems = run_json("--check", "--remote", "q.html", expect=4)
    check([p["reason"] for p in problems] == ["Verbindung abgelehnt (libcurl 7)"],
          "closed port %s" % problems)


def case_redirects():
    with ServerSet() as servers:
        a = servers.add()
        b = servers.add()
        page("p.html", a.url("/chain/10"), a.url("/chain/11"), a.url("/loop/a"),
             a.url("/to/%s/status/404" % b.base[len("http://"):]), a.url("/relative"))
        problems = run_json("--check", "--remote", "p.html", expect=4)
        got = {p["target"]: p for p in problems}
        check(sorted(got) == sorted([a.url("/chain/11"), a.url("/loop/a"),
                                     a.url("/to/%s/status/404" % b.base[7:])]), "problems %s" % problems)
        check(got[a.url("/chain/11")]["problem"] == "remote_redirect_loop"
              and got[a.url("/chain/11")]["reason"] == "mehr als 10 Umleitungen", "chain %s" % problems)
        check(got[a.url("/loop/a")] == {"page": "p.html", "target": a.url("/loop/a"),
                                        "path": a.url("/loop/a"), "problem": "remote_redirect_loop",
                                        "reason": "Umleitung zurück auf " + a.url("/loop/a")},
              "loop %s" % got[a.url("/loop/a")])
        # The final status of a chain that ends on another host is that host's.
        check(got[a.url("/to/%s/status/404" % b.base[7:])]["status"] == 404, "other host")
        check(asked(servers, "/status/404") == {"HEAD": 1}, "other host asked")
        check(asked(servers, "/loop/a") == {"HEAD": 1} and asked(servers, "/loop/b") == {"HEAD": 1},
              "loop asked %s" % s_requests(servers))


def s_requests(servers):
    return [(r[0], r[1]) for r in servers.requests()]


def case_retry_after():
    with ServerSet() as servers:
        s = servers.add()
        page("p.html", s.url("/retry/429/1"), s.url("/retry/503/1"), s.url("/busy/503/120"),
             s.url("/busy/429"))
        problems = run_json("--check", "--remote", "p.html", expect=4)
        got = {p["target"]: p for p in problems}
        check(sorted(got) == sorted([s.url("/busy/503/120"), s.url("/busy/429")]), "problems %s" % problems)
        check(got[s.url("/busy/503/120")]["problem"] == "remote_unreachable", "over the limit")
        check(got[s.url("/busy/429")] == {"page": "p.html", "target": s.url("/busy/429"),
                                          "path": s.url("/busy/429"), "problem": "remote_broken",
                                          "status": 429}, "no Retry-After")
        for path in ["/retry/429/1", "/retry/503/1"]:
            times = [r[3] for r in s.requests if r[1] == path]
            check(len(times) == 2 and times[1] - times[0] >= 0.9, "%s waited: %s" % (path, times))
        check(len([r for r in s.requests if r[1] == "/busy/503/120"]) == 1, "asked again past the limit")


def case_concurrency():
    # A host never sees more connections at once than --host-concurrency, nor all hosts together
    # more than --max-concurrency; every URL is asked once, however many pages name it.
    with ServerSet() as servers:
        hosts = [servers.add() for _ in range(3)]
        urls = [h.url("/slow/150?n=%d" % i) for h in hosts for i in range(8)]
        page("p.html", *urls)
        page("q.html", *urls)
        problems = run_json("--check", "--remote", "p.html", "q.html", expect=0)
        check(problems == [], "problems %s" % problems)
        for h in hosts:
            check(h.connections.most == 2, "host connections at once: %d" % h.connections.most)
            check(len(h.requests) == 8, "requests %d" % len(h.requests))
            check(len({r[1] for r in h.requests}) == 8, "a URL asked twice")
    with ServerSet() as servers:
        hosts = [servers.add() for _ in range(3)]
        page("p.html", *[h.url("/slow/150?n=%d" % i) for h in hosts for i in range(6)])
        run_json("--check", "--remote", "--host-concurrency", "4", "--max-concurrency", "5",
                 "p.html", expect=0)
        # Requests rather than connections: a connection closed to make room for another may
        # still be counted open here for a moment.
        check(servers.active.most == 5, "all requests at once: %d" % servers.active.most)
        check(all(h.connections.most <= 4 for h in hosts), "per host")
    with ServerSet() as servers:
        s = servers.add()
        page("p.html", *[s.url("/status/200?n=%d" % i) for i in range(20)])
        run_json("--check", "--remote", "--host-concurrency", "1", "p.html", expect=0)
        # One connection, kept open for all twenty requests.
        check(s.connections.opened == 1 and len(s.requests) == 20,
              "connections %d for %d requests" % (s.connections.opened, len(s.requests)))
    # More hosts than connections in all: a connection that comes free is used again for its
    # host's next URL rather than closed for another host's (which would make one per request).
    with ServerSet() as servers:
        hosts = [servers.add() for _ in range(4)]
        page("p.html", *[h.url("/slow/20?n=%d" % i) for h in hosts for i in range(10)])
        run_json("--check", "--remote", "--max-concurrency", "2", "p.html", expect=0)
        opened = sum(h.connections.opened for h in hosts)
        check(opened <= 8, "%d connections for 40 requests" % opened)
    # Spellings of one URL that differ in the case of scheme or host are asked once.
    with ServerSet() as servers:
        s = servers.add()
        port = s.base.rsplit(":", 1)[1]
        page("p.html", "http://localhost:%s/status/404" % port,
             "HTTP://LocalHost:%s/status/404#x" % port)
        problems = run_json("--check", "--remote", "p.html", expect=4)
        check([p["path"] for p in problems] == ["http://localhost:%s/status/404" % port] * 2,
              "problems %s" % problems)
        check(len(s.requests) == 1, "requests %s" % s_requests(servers))


def case_tls():
    cert, key = make_certificate(WORK)
    with ServerSet() as servers:
        s = servers.add(tls=tls_context(cert, key))
        page("p.html", s.url("/status/200"), s.url("/status/404"))
        problems = run_json("--check", "--remote", "--cacert", cert, "p.html", expect=4)
        check([p["status"] for p in problems] == [404], "with --cacert %s" % problems)
        problems = run_json("--check", "--remote", "p.html", expect=4)
        check([p["reason"] for p in problems] == ["TLS: Zertifikat nicht vertrauenswürdig (libcurl 60)"] * 2,
              "without --cacert %s" % problems)
        # The certificate names 127.0.0.1 alone.
        port = s.base.rsplit(":", 1)[1]
        page("q.html", "https://localhost:%s/status/200" % port)
        problems = run_json("--check", "--remote", "--cacert", cert, "q.html", expect=4)
        check([p["reason"] for p in problems] == ["TLS: Zertifikat gilt nicht für diesen Namen (libcurl 60)"],
              "another name %s" % problems)
        # --insecure verifies nothing, and says so.
        rc, out, err = run("--check", "--remote", "--insecure", "--format", "json", "p.html", "q.html",
                           expect=4)
        check([json.loads(l)["status"] for l in out] == [404] and "--insecure" in err,
              "--insecure %s %s" % (out, err))
    # Plain HTTP from a TLS client: the handshake fails.
    with ServerSet() as servers:
        s = servers.add()
        page("r.html", s.url("/status/200").replace("http://", "https://"))
        problems = run_json("--check", "--remote", "r.html", expect=4)
        check([p["reason"] for p in problems] == ["TLS: Aushandlung gescheitert (libcurl 35)"],
              "handshake %s" % problems)


def case_no_remote():
    # Without --remote no request is made, in any form of the check.
    with ServerSet() as servers:
        s = servers.add()
        page("p.html", s.url("/status/404"), "missing.html")
        run("--check", "p.html", expect=4)
        run("--check", "--format", "json", "p.html", expect=4)
        run("--summary", "p.html", expect=0)
        run("p.html", expect=0)
        run("--remote", "p.html", expect=2)
        run("--check", "--timeout", "1", "p.html", expect=2)
        time.sleep(0.2)
        check(s.requests == [] and s.connections.most == 0, "requests %s" % s.requests)


def case_fragments():
    with ServerSet() as servers:
        s = servers.add()
        p = s.url("/page.html")
        page("p.html", p + "#here", p + "#there", p + "#nowhere", p + "#top", p + "#",
             p + "#caf%C3%A9", p + "#in-script", p + "#in-comment", p + "#x:~:text=a",
             s.url("/data.json#x"), s.url("/status/200"))
        problems = run_json("--check", "--remote", "p.html", expect=4)
        check(problems == [
            {"page": "p.html", "target": p + "#nowhere", "path": p,
             "problem": "missing_fragment", "fragment": "nowhere"},
            {"page": "p.html", "target": p + "#in-script", "path": p,
             "problem": "missing_fragment", "fragment": "in-script"},
            {"page": "p.html", "target": p + "#in-comment", "path": p,
             "problem": "missing_fragment", "fragment": "in-comment"}], "problems %s" % problems)
        # The page asked once with HEAD and read once with GET, for all its fragments; the JSON
        # document not read at all.
        check(asked(servers, "/page.html") == {"HEAD": 1, "GET": 1}, "page %s" % s_requests(servers))
        check(asked(servers, "/data.json") == {"HEAD": 1}, "json %s" % s_requests(servers))
        rc, out, err = run("--check", "--remote", "p.html", expect=4)
        check('p.html:3:10: Anker fehlt: %s#nowhere (kein Element "nowhere" in %s)' % (p, p) in out,
              "text %s" % out)


def case_cache():
    with ServerSet() as servers:
        s = servers.add()
        p = s.url("/page.html")
        page("p.html", s.url("/status/404"), s.url("/status/200"), p + "#nowhere", s.url("/loop/a"))
        cache = os.path.join(WORK, "cache", "remote.txt")
        os.mkdir(os.path.dirname(cache), 0o700)
        first = run_json("--check", "--remote", "--cache", cache, "p.html", expect=4)
        n = len(s.requests)
        check(n > 0 and len(first) == 3, "first run %s" % first)
        check(stat.S_IMODE(os.stat(cache).st_mode) == 0o600, "cache mode")
        second = run_json("--check", "--remote", "--cache", cache, "p.html", expect=4)
        check(second == first and len(s.requests) == n, "second run asked %d" % (len(s.requests) - n))
        # A fragment not asked about before is asked for; the rest comes from the cache.
        page("q.html", s.url("/status/404"), p + "#here")
        third = run_json("--check", "--remote", "--cache", cache, "q.html", expect=4)
        check(len(third) == 1 and [r[1] for r in s.requests[n:]] == ["/page.html"] * 2,
              "third run asked %s" % s.requests[n:])
        # Entries older than --max-cache-age are asked again.
        with open(cache) as f:
            lines = f.read().splitlines()
        check(lines[0] == "linzor-report remote cache 1", "header %s" % lines[0])
        with open(cache, "w") as f:
            f.write("\n".join([lines[0]] + ["1000" + l[l.index("\t"):] for l in lines[1:]]) + "\n")
        m = len(s.requests)
        run_json("--check", "--remote", "--cache", cache, "p.html", expect=4)
        check(len(s.requests) > m, "stale entries not asked again")
        # A cache in a folder that others may write to is refused before anything is asked.
        shared = os.path.join(WORK, "shared")
        os.mkdir(shared)
        os.chmod(shared, 0o777)
        m = len(s.requests)
        rc, out, err = run("--check", "--remote", "--cache", os.path.join(shared, "c"), "p.html",
                           expect=3)
        check("Zwischenspeicher" in err and len(s.requests) == m and
              not os.path.exists(os.path.join(shared, "c")), "shared folder: %s" % err)


def case_bad_input():
    # URLs that cannot be asked for give a result each, and no request.
    with ServerSet() as servers:
        s = servers.add()
        port = s.base.rsplit(":", 1)[1]
        long_label = "http://%s.localhost:%s/" % ("a" * 64, port)
        long_name = "http://%s.localhost:%s/" % (".".join(["abcdefghi"] * 26), port)
        page("p.html", "http://[zz/x", long_label, long_name, s.url("/a b"),
             "http://127.0.0.1:99999/")
        problems = run_json("--check", "--remote", "p.html", expect=4)
        reasons = {p["target"]: p["reason"] for p in problems}
        check(set(reasons) == {"http://[zz/x", long_label, long_name, "http://127.0.0.1:99999/"},
              "problems %s" % problems)
        check(reasons[long_label] == "Rechnername zu lang" and reasons[long_name] == "Rechnername zu lang",
              "long names %s" % reasons)
        check(reasons["http://[zz/x"].startswith("URL ungültig"), "bad URL %s" % reasons)
        # A space in the path is asked for as a browser would, percent-encoded.
        check([r[1] for r in s.requests] == ["/a%20b"], "requests %s" % s_requests(servers))


def case_spellings():
    # Every spelling of one URL is one URL, read as a browser reads it: asked once, each place
    # reported with the one serialization.
    with ServerSet() as servers:
        s = servers.add()
        port = s.base.rsplit(":", 1)[1]
        url = s.url("/status/404")
        spellings = [url, url.replace("http:", "HTTP:"), s.url("/status/./404"),
                     s.url("/status/x/../404"), s.url("/status/%2E/404"),
                     s.url("/status/x/%2e%2E/404"), s.url("\\status\\404"),
                     "http://0x7f.0.0.1:%s/status/404" % port, "http://127.1:%s/status/404" % port,
                     "http://2130706433:%s/status/404" % port,
                     "http://127.0.0.1:0%s/status/404" % port, "  %s\t " % url, url + "#frag"]
        page("p.html", *spellings)
        problems = run_json("--check", "--remote", "p.html", expect=4)
        paths = [p["path"] for p in problems]
        check(paths == [url] * len(spellings), "problems %s" % problems)
        check(asked(servers, "/status/404") == {"HEAD": 1}, "requests %s" % s_requests(servers))


def case_max_time():
    # --max-time bounds the whole remote check: a host that asks for waits, or answers slowly,
    # holds the run no longer; what has no answer then is reported, per place, as not checked,
    # is not kept in the cache, and makes the exit status 4.
    with ServerSet() as servers:
        s = servers.add()
        slow = servers.add()
        busy = [s.url("/busy/429/1?n=%d" % i) for i in range(4)]
        page("p.html", *busy, slow.url("/slow/5000"), s.url("/status/404"))
        page("q.html", busy[0])
        cache = os.path.join(WORK, "cache", "remote.txt")
        os.makedirs(os.path.dirname(cache), 0o700, exist_ok=True)
        start = time.monotonic()
        problems = run_json("--check", "--remote", "--timeout", "60", "--max-time", "2.5",
                            "--cache", cache, "p.html", "q.html", expect=4)
        took = time.monotonic() - start
        check(took < 3.5, "took %.1f s for --max-time 2.5" % took)
        got = [(p["page"], p["target"], p["problem"]) for p in problems]
        check(got == [("p.html", u, "remote_not_checked") for u in busy + [slow.url("/slow/5000")]]
              + [("p.html", s.url("/status/404"), "remote_broken"),
                 ("q.html", busy[0], "remote_not_checked")], "problems %s" % got)
        check(all(p["reason"].startswith("Zeit abgelaufen") for p in problems
                  if p["problem"] == "remote_not_checked"), "reasons %s" % problems)
        with open(cache) as f:
            kept = f.read()
        check("/busy/" not in kept and "/slow/" not in kept and "/status/404" in kept,
              "cache %s" % kept)
        # The text line, the SARIF result and its rule, and the closing line's count.
        rc, out, err = run("--check", "--remote", "--max-time", "0.5", "q.html", expect=4)
        check(out == ["q.html:1:10: Ziel nicht geprüft: %s (%s: Zeit abgelaufen: Status 429, "
                      "Wartezeit 1 s)" % (busy[0], busy[0])], "text %s" % out)
        check(err.rstrip().endswith(", 1 entfernt nicht geprüft"), "closing line %s" % err)
        rc, out, err = run("--check", "--remote", "--max-time", "0.5", "--format", "sarif",
                           "q.html", expect=4)
        log = json.loads("\n".join(out))
        rules = [r["id"] for r in log["runs"][0]["tool"]["driver"]["rules"]]
        results = log["runs"][0]["results"]
        check(rules[-1] == "remote_not_checked" and len(rules) == 7, "rules %s" % rules)
        check([(r["ruleId"], r["level"]) for r in results] == [("remote_not_checked", "warning")]
              and results[0]["properties"]["reason"].startswith("Zeit abgelaufen"),
              "results %s" % results)


def case_credentials():
    # The user name and password of a URL are shown as "user:***@" ("***@" for a lone part)
    # in every form and kept in no cache; they go to their own origin only, never after a
    # redirect to another, and neither do the Authorization and Cookie headers of --header.
    with ServerSet() as servers:
        a = servers.add()
        b = servers.add()
        with_user = a.base.replace("http://", "http://user:secret@")
        page("p.html", with_user + "/status/404",
             a.base.replace("http://", "http://:secret@") + "/status/410",
             a.base.replace("http://", "http://secret@") + "/status/403",
             with_user + "/to/%s/status/404" % b.base[7:], with_user + "/relative",
             # A redirect that names credentials of its own for another origin.
             a.url("/to/carried:pw2@%s/status/404" % b.base[7:]))
        cache = os.path.join(WORK, "cache", "remote.txt")
        os.makedirs(os.path.dirname(cache), 0o700, exist_ok=True)
        outputs = []
        for form in ["text", "json", "sarif"]:
            rc, out, err = run("--check", "--remote", "--format", form, "--cache", cache,
                               "p.html", expect=4)
            outputs += out + [err]
        with open(cache) as f:
            outputs.append(f.read())
        check(not any("secret" in o for o in outputs), "a secret written: %s" % outputs)
        text = "\n".join(outputs)
        for shown in ["p.html:1:10: Ziel antwortet mit Status 404: http://user:***@127.0.0.1:",
                      "http://***@127.0.0.1:%s/status/410" % a.base.rsplit(":", 1)[1],
                      "http://***@127.0.0.1:%s/status/403" % a.base.rsplit(":", 1)[1]]:
            check(shown in text, "%s not in %s" % (shown, text))
        # Nothing of these URLs came from the cache: every run asked again.
        check([r[1] for r in a.requests].count("/status/404") == 3, "asked %s" % s_requests(servers))
        check(all(r[2].get("Authorization", "").startswith("Basic ") for r in a.requests
                  if not r[1].startswith("/to/carried")), "A without credentials %s" % a.requests)
        # The relative redirect stays on A, with the credentials; B never gets them.
        check(asked(servers, "/chain/0") == {"HEAD": 3}, "same origin %s" % s_requests(servers))
        check(b.requests and all("Authorization" not in r[2] for r in b.requests),
              "other origin got %s" % b.requests)
        n = len(b.requests)
        run("--check", "--remote", "--header", "Authorization: Bearer secret", "--header",
            "Cookie: c=secret", "--header", "X-Seen: 1", "--user-agent", "probe/1",
            "--header", "127.0.0.2=X-Only-B: b", "p.html", expect=4)
        for r in a.requests[-5:-1]:
            check(r[2].get("Authorization") == "Bearer secret" and r[2].get("Cookie") == "c=secret"
                  and "X-Only-B" not in r[2], "A's headers %s" % r[2])
        for r in b.requests[n:]:
            check("Authorization" not in r[2] and "Cookie" not in r[2] and r[2].get("X-Seen") == "1"
                  and r[2].get("User-Agent") == "probe/1" and r[2].get("X-Only-B") == "b",
                  "B's headers %s" % r[2])


def case_server_names():
    # One server reached by four names counts as one for --host-concurrency: its connections,
    # however many names they were opened for, stay within the limit; all are asked.
    with ServerSet() as servers:
        s = servers.add()
        port = s.base.rsplit(":", 1)[1]
        names = ["127.0.0.1", "localhost", "a.localhost", "b.localhost"]
        # A name of the machine's own, where it is one for 127.0.0.1, is resolved by the
        # resolver rather than taken as an address or as loopback by its form.
        try:
            if socket.gethostbyname(socket.gethostname()) == "127.0.0.1":
                names.append(socket.gethostname().lower())
        except OSError:
            pass
        urls = ["http://%s:%s/slow/100?n=%d" % (name, port, i) for name in names for i in range(5)]
        page("p.html", *urls)
        problems = run_json("--check", "--remote", "p.html", expect=0)
        check(problems == [], "problems %s" % problems)
        check(len(s.requests) == 5 * len(names), "requests %d" % len(s.requests))
        # Counted as requests in flight: a connection the client closed to make room for another
        # stays counted by the server until its thread reads the end, which under load can come
        # after the next connection is accepted.
        check(servers.active.most <= 2, "requests at once: %d" % servers.active.most)
        check(len({r[2].get("Host", "").split(":")[0] for r in s.requests}) == len(names),
              "names asked")
    # Another address is another server, even with the same port: both get their two.
    with ServerSet() as servers:
        hosts = [servers.add() for _ in range(2)]
        page("p.html", *[h.url("/slow/150?n=%d" % i) for h in hosts for i in range(4)])
        run_json("--check", "--remote", "p.html", expect=0)
        check(servers.active.most == 4, "requests at once: %d" % servers.active.most)


def case_bad_answers():
    # Answers that break HTTP get reasons of their own and are not asked again; a reset is.
    with ServerSet() as servers:
        s = servers.add()
        page("p.html", s.url("/huge-headers"), s.url("/endless-header"), s.url("/cut-body#x"))
        problems = run_json("--check", "--remote", "p.html", expect=4)
        reasons = {p["target"]: p["reason"] for p in problems}
        check(reasons == {
            s.url("/huge-headers"): "Kopfzeilen der Antwort zu groß",
            s.url("/endless-header"): "Kopfzeilen der Antwort zu groß (libcurl 27)",
            s.url("/cut-body#x"): "Antwort unvollständig, Verbindung vor dem Ende geschlossen (libcurl 18)",
        }, "reasons %s" % reasons)
        for path, methods in [("/huge-headers", {"HEAD": 1}), ("/endless-header", {"HEAD": 1}),
                              ("/cut-body", {"HEAD": 1, "GET": 1})]:
            check(asked(servers, path) == methods, "%s asked %s" % (path, asked(servers, path)))


def case_retry_errors():
    # --retry-errors asks again for a server error after a second, then two; --rate spaces
    # the requests to one server.
    with ServerSet() as servers:
        s = servers.add()
        page("p.html", s.url("/fail-once/500"), s.url("/status/503"), s.url("/status/404"))
        problems = run_json("--check", "--remote", "--retry-errors", "1", "p.html", expect=4)
        check(sorted(p["status"] for p in problems) == [404, 503], "problems %s" % problems)
        check(asked(servers, "/fail-once/500") == {"HEAD": 2}
              and asked(servers, "/status/503") == {"HEAD": 2}
              and asked(servers, "/status/404") == {"HEAD": 1}, "asked %s" % s_requests(servers))
        times = [r[3] for r in s.requests if r[1] == "/fail-once/500"]
        check(times[1] - times[0] >= 0.9, "no back-off: %.2f s" % (times[1] - times[0]))
    with ServerSet() as servers:
        s = servers.add()
        page("p.html", *[s.url("/status/200?n=%d" % i) for i in range(5)])
        run_json("--check", "--remote", "--rate", "5", "p.html", expect=0)
        times = sorted(r[3] for r in s.requests)
        gaps = [b - a for a, b in zip(times, times[1:])]
        check(len(times) == 5 and min(gaps) >= 0.15, "gaps %s" % gaps)


def case_redirect_findings():
    # --redirects warn|error: a fine URL behind permanent redirects (301, 308) at the start of
    # its chain is a finding that names where they lead; a temporary redirect ends what may be
    # named instead, and one first is no finding. warn leaves the exit status, error makes it 4;
    # a cached run gives the same findings without asking.
    with ServerSet() as servers:
        a = servers.add()
        b = servers.add()
        moved = a.url("/moved/301/status/200")
        twice = a.url("/moved/301/moved/308/status/200")
        then_temporary = a.url("/moved/308/to/%s/status/204" % b.base[7:])
        temporary = a.url("/moved/302/moved/301/status/200")
        gone = a.url("/moved/301/status/404")
        page("p.html", moved, twice, then_temporary, temporary, a.url("/status/200"), moved + "#x")
        page("q.html", gone)
        run_json("--check", "--remote", "p.html", expect=0)
        problems = run_json("--check", "--remote", "--redirects", "warn", "p.html", expect=0)
        finding = lambda target, path, final: {"page": "p.html", "target": target, "path": path,
                                               "problem": "remote_redirect", "final": final}
        expected = [finding(moved, moved, a.url("/status/200")),
                    finding(twice, twice, a.url("/status/200")),
                    finding(then_temporary, then_temporary, a.url("/to/%s/status/204" % b.base[7:])),
                    finding(moved + "#x", moved, a.url("/status/200"))]
        check(problems == expected, "warn %s" % problems)
        # Behind the redirects a broken target is reported as one, and nothing else.
        problems = run_json("--check", "--remote", "--redirects", "warn", "q.html", expect=4)
        check([p["problem"] for p in problems] == ["remote_broken"], "broken %s" % problems)
        rc, out, err = run("--check", "--remote", "--redirects", "warn", "p.html", expect=0)
        check(out[0] == "p.html:1:10: Ziel leitet dauerhaft weiter: %s (%s -> %s)"
              % (moved, moved, a.url("/status/200")), "text %s" % out)
        check(err.rstrip().endswith(", 4 dauerhaft weitergeleitet"), "closing line %s" % err)
        check(run_json("--check", "--remote", "--redirects", "error", "p.html", expect=4) == expected,
              "error")
        for level in ["warn", "error"]:
            rc, out, err = run("--check", "--remote", "--redirects", level, "--format", "sarif",
                               "p.html", expect=0 if level == "warn" else 4)
            log = json.loads("\n".join(out))
            rules = [r["id"] for r in log["runs"][0]["tool"]["driver"]["rules"]]
            results = log["runs"][0]["results"]
            check(rules[-2:] == ["remote_not_checked", "remote_redirect"], "rules %s" % rules)
            check({(r["ruleId"], r["level"]) for r in results}
                  == {("remote_redirect", "warning" if level == "warn" else "error")}
                  and results[0]["properties"]["final"] == a.url("/status/200"),
                  "results %s" % results)
        run("--check", "--remote", "--redirects", "sometimes", "p.html", expect=2)
        # A cache written without the option knows nothing of the redirects: the next run that
        # looks for them asks again, and the one after that asks nothing.
        cache = os.path.join(WORK, "cache", "remote.txt")
        os.makedirs(os.path.dirname(cache), 0o700, exist_ok=True)
        run_json("--check", "--remote", "--cache", cache, "p.html", expect=0)
        n = len(servers.requests())
        check(run_json("--check", "--remote", "--redirects", "warn", "--cache", cache, "p.html",
                       expect=0) == expected and len(servers.requests()) > n, "after a plain cache")
        n = len(servers.requests())
        check(run_json("--check", "--remote", "--redirects", "warn", "--cache", cache, "p.html",
                       expect=0) == expected and len(servers.requests()) == n,
              "cached run asked %s" % s_requests(servers)[n:])
        with open(cache) as f:
            kept = f.read()
        check("\t>%s\n" % a.url("/status/200") in kept, "cache %s" % kept)


def case_require_https():
    # --require-https: an http URL whose https form answers fine is a finding that names it;
    # each https form is asked once, however many places and spellings lead to it.
    cert, key = make_certificate(WORK)
    with ServerSet() as servers:
        both = servers.add(tls=tls_context(cert, key), both=True)
        plain = servers.add()
        fine = both.url("/status/200")
        secure = fine.replace("http://", "https://")
        gone = both.url("/status/404")
        page("p.html", fine, gone, plain.url("/status/200"), fine + "#x")
        page("q.html", fine.replace("http://", "HTTP://"))
        problems = run_json("--check", "--remote", "--require-https", "--cacert", cert, "p.html",
                            "q.html", expect=4)
        insecure = lambda page, target: {"page": page, "target": target, "path": fine,
                                         "problem": "remote_insecure", "https": secure}
        check(problems == [insecure("p.html", fine),
                           {"page": "p.html", "target": gone, "path": gone,
                            "problem": "remote_broken", "status": 404},
                           insecure("p.html", fine + "#x"),
                           insecure("q.html", fine.replace("http://", "HTTP://"))],
              "problems %s" % problems)
        over_tls = sorted(r[1] for r in both.requests if r[4] == "https")
        check(over_tls == ["/status/200", "/status/404"], "asked over TLS %s" % over_tls)
        rc, out, err = run("--check", "--remote", "--require-https", "--cacert", cert, "q.html",
                           expect=4)
        check(out == ["q.html:1:10: Ziel auch über https erreichbar: %s (%s -> %s)"
                      % (fine.replace("http://", "HTTP://"), fine, secure)], "text %s" % out)
        check(err.rstrip().endswith(", 1 auch über https erreichbar"), "closing line %s" % err)
        # Without the option no https form is asked.
        n = len([r for r in both.requests if r[4] == "https"])
        run_json("--check", "--remote", "--cacert", cert, "q.html", expect=0)
        check(len([r for r in both.requests if r[4] == "https"]) == n, "asked without the option")


def case_robots():
    # --robots: each server's robots.txt is fetched once and obeyed, the group of the program
    # over that of "*"; a URL it excludes, also as a redirect's target, is never asked and is
    # reported not checked; 5xx excludes the whole server, 4xx none of it.
    with ServerSet() as servers:
        a = servers.add()
        down = servers.add()
        none = servers.add()
        a.robots = (200, "User-agent: *\nDisallow: /\n\n"
                         "User-agent: linzor-report\nDisallow: /status/\nAllow: /status/204\n")
        down.robots = (503, "")
        page("p.html", a.url("/page.html"), a.url("/status/404"), a.url("/status/204"),
             a.url("/moved/301/status/410"), down.url("/status/200"), none.url("/status/404"))
        page("q.html", *[a.url("/status/404?n=%d" % i) for i in range(5)])
        cache = os.path.join(WORK, "cache", "remote.txt")
        os.makedirs(os.path.dirname(cache), 0o700, exist_ok=True)
        problems = run_json("--check", "--remote", "--robots", "--cache", cache, "p.html", "q.html",
                            expect=4)
        got = [(p["target"], p["problem"], p.get("reason", p.get("status"))) for p in problems]
        excluded = "durch robots.txt ausgeschlossen"
        check(got == [(a.url("/status/404"), "remote_not_checked", excluded),
                      (a.url("/moved/301/status/410"), "remote_not_checked", excluded),
                      (down.url("/status/200"), "remote_not_checked",
                       excluded + " (robots.txt: Status 503)"),
                      (none.url("/status/404"), "remote_broken", 404)]
              + [(a.url("/status/404?n=%d" % i), "remote_not_checked", excluded) for i in range(5)],
              "problems %s" % got)
        for server in [a, down, none]:
            check(asked(servers, "/robots.txt") == {"GET": 3}, "robots asked %s" % s_requests(servers))
        check(sorted(r[1] for r in a.requests) == ["/moved/301/status/410", "/page.html",
                                                   "/robots.txt", "/status/204"],
              "asked of a %s" % [r[1] for r in a.requests])
        check([r[1] for r in down.requests] == ["/robots.txt"], "asked of down")
        # Kept in the cache: the next run fetches again only the file of the server that failed.
        since = time.monotonic()
        page("r.html", a.url("/status/500"), down.url("/status/201"), none.url("/status/202"))
        run_json("--check", "--remote", "--robots", "--cache", cache, "r.html", expect=4)
        later = sorted((s.base, r[1]) for s in servers.servers for r in s.requests if r[3] >= since)
        check(later == sorted([(down.base, "/robots.txt"), (none.base, "/status/202")]),
              "second run asked %s" % later)
        # A URL's time begins with its own first request, not while it waits for the file with
        # the others of its server.
        page("s.html", *[none.url("/slow/400?n=%d" % i) for i in range(8)])
        problems = run_json("--check", "--remote", "--robots", "--timeout", "1", "s.html", expect=0)
        check(problems == [], "waited %s" % problems)
        # Without --robots no robots.txt is asked for.
        since = time.monotonic()
        run_json("--check", "--remote", "r.html", expect=4)
        check([r[1] for r in servers.requests() if r[3] >= since] == ["/status/500", "/status/201",
                                                                      "/status/202"],
              "robots without --robots")


def case_list_remote():
    # --list-remote FILE: every distinct URL once with what it came to, as CSV, credentials
    # hidden, the file replaced whole; a file that cannot be written is known before anything
    # is asked.
    with ServerSet() as servers:
        s = servers.add()
        with_user = s.base.replace("http://", "http://user:secret@")
        page("p.html", s.url("/status/404"), s.url("/status/200"), s.url("/moved/308/status/200"),
             with_user + "/status/200", s.url("/loop/a"), s.url("/status/404#x"), "http://[zz/x")
        listing = os.path.join(WORK, "remote.csv")
        with open(listing, "w") as f:
            f.write("an older listing, longer than the new one\n" * 100)
        run("--check", "--remote", "--list-remote", listing, "p.html", expect=4)
        with open(listing, "rb") as f:
            data = f.read()
        check(b"secret" not in data and b"older" not in data, "listing %s" % data)
        rows = list(csv.reader(io.StringIO(data.decode("utf-8"), newline="")))
        check(data.startswith(b"url,result,status,final,reason\r\n")
              and data.count(b"\r\n") == len(rows), "line ends %s" % data)
        check(rows[:6] == [["url", "result", "status", "final", "reason"],
                           [s.url("/status/404"), "broken", "404", "", ""],
                           [s.url("/status/200"), "fine", "200", "", ""],
                           [s.url("/moved/308/status/200"), "fine", "200", s.url("/status/200"), ""],
                           [s.base.replace("http://", "http://user:***@") + "/status/200", "fine",
                            "200", "", ""],
                           [s.url("/loop/a"), "redirect_loop", "", "",
                            "Umleitung zurück auf " + s.url("/loop/a")]]
              and len(rows) == 7 and rows[6][1] == "unreachable"
              and rows[6][4].startswith("URL ungültig"), "rows %s" % rows)
        # A folder is no file to list into: exit 3, nothing asked, the old listing kept.
        n = len(s.requests)
        rc, out, err = run("--check", "--remote", "--list-remote", WORK, "p.html", expect=3)
        check(len(s.requests) == n and "Liste der entfernten Verweise" in err, "folder: %s" % err)
        # A site without remote links lists none.
        page("local.html", "p.html")
        run("--check", "--remote", "--list-remote", listing, "local.html", expect=0)
        with open(listing, "rb") as f:
            check(f.read() == b"url,result,status,final,reason\r\n", "empty listing")
        run("--check", "--list-remote", listing, "p.html", expect=2)


CASES = {name[len("case_"):].replace("_", "-"): f for name, f in globals().items()
         if name.startswith("case_")}

if __name__ == "__main__":
    try:
        CASES[CASE]()
    finally:
        subprocess.run(["rm", "-rf", WORK])
