#!/usr/bin/env python3
"""The HTML reports in a real browser: headless Chromium loads the check of tests/check-site
(with its summary), the summary of a generated tree of 10^5 targets, the report of pages
whose targets and names are hostile, and a check with --remote against a loopback server; each loads with no console message and no request to the
network, its DOM holds the expected rows and chart bars, without its script as well, and a
screenshot of each is kept in SHOT_DIR.

Usage: html_report_test.py LINZOR_REPORT SOURCE_DIR SHOT_DIR
Exit 77 (skipped) when Chromium is not installed.
"""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import urllib.parse

report_program, source_dir, shot_dir = sys.argv[1:4]
chromium = shutil.which("chromium")
if not chromium:
    print("SKIP: Debian's chromium is not installed (scripts/setup installs it)")
    sys.exit(77)

work = tempfile.mkdtemp(prefix="linzor-html-")
os.makedirs(shot_dir, exist_ok=True)
failures = []


def fail(message):
    failures.append(message)
    print("FAIL: " + message)


def browser(url, extra, net_log=None):
    """Runs headless Chromium on url; its standard output and the console lines it logged."""
    args = [chromium, "--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
            "--no-default-browser-check", "--disable-background-networking",
            "--disable-component-update", "--disable-sync", "--disable-extensions",
            "--user-data-dir=" + os.path.join(work, "profile"),
            "--enable-logging=stderr", "--v=0", "--window-size=1200,1500"]
    if net_log:
        args.append("--log-net-log=" + net_log)
    run = subprocess.run(args + extra + [url], capture_output=True, timeout=120)
    console = [line for line in run.stderr.decode("utf-8", "replace").splitlines()
               if ":CONSOLE" in line]
    return run.stdout.decode("utf-8", "replace"), console


def page_requests(net_log):
    """The network requests the page made: those the browser makes for itself have no origin."""
    with open(net_log) as f:
        log = json.load(f)
    types = {v: k for k, v in log["constants"]["logEventTypes"].items()}
    urls = []
    for event in log["events"]:
        params = event.get("params", {})
        if types.get(event["type"]) == "URL_REQUEST_START_JOB" and "url" in params \
                and params.get("initiator") != "not an origin":
            urls.append(params.get("url"))
    return urls


def load(path, shot=None):
    """The page's DOM once loaded, with what it logged and requested; a screenshot if asked."""
    url = "file://" + urllib.parse.quote(os.path.abspath(path))
    net_log = os.path.join(work, "net.json")
    started = time.monotonic()
    dom, console = browser(url, ["--dump-dom"], net_log)
    seconds = time.monotonic() - started
    requests = page_requests(net_log)
    if shot:
        browser(url, ["--screenshot=" + os.path.join(shot_dir, shot), "--hide-scrollbars"])
        if not os.path.getsize(os.path.join(shot_dir, shot)):
            fail("no screenshot " + shot)
    return dom, console, requests, seconds


def report(args, out, expected_rc, cwd=source_dir):
    run = subprocess.run([report_program] + args + ["-o", out], cwd=cwd, capture_output=True)
    if run.returncode != expected_rc:
        fail("%s: exit %d, not %d: %s" % (args, run.returncode, expected_rc, run.stderr))
    return run


def clean_load(name, dom, console, requests):
    if console:
        fail(name + ": console messages: " + "\n".join(console))
    if requests:
        fail(name + ": network requests: %s" % requests)
    if dom.count("<script") != 1 or "<img" in dom or "<iframe" in dom or "<object" in dom:
        fail(name + ": an element that is not the report's own")
    if 'href="javascript:' in dom.lower():
        fail(name + ": a javascript: link")


def links_lead_to_files(name, dom, page):
    for href in re.findall(r'<a href="([^"]*)"', dom):
        target = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(page)),
                                               urllib.parse.unquote(href)))
        if not os.path.isfile(target):
            fail("%s: the link %s leads to no file (%s)" % (name, href, target))


# --- The detectors themselves: a page that breaks its policy and asks the network is caught.
control = os.path.join(work, "control.html")
with open(control, "w") as f:
    f.write('<!DOCTYPE html><meta http-equiv="Content-Security-Policy" content="default-src '
            "'none'\"><img src=\"http://127.0.0.1:9/a.png\"><script>console.log(1)</script>"
            '<p>x</p>')
_, console, _, _ = load(control)
if not console:
    fail("the console of a page that breaks its policy shows nothing: the check sees nothing")
with open(control, "w") as f:
    f.write('<!DOCTYPE html><img src="http://127.0.0.1:9/a.png"><p>x</p>')
_, _, requests, _ = load(control)
if not requests:
    fail("a page that asks the network made no request: the check sees nothing")

# --- The check of the project's check site with its summary, as one page.
text = subprocess.run([report_program, "--check", "--orphans", "tests/check-site"],
                      cwd=source_dir, capture_output=True).stdout.decode()
problems = len(text.splitlines())
page = os.path.join(work, "check-site.html")
report(["--check", "--orphans", "--summary", "--format", "html", "tests/check-site"], page, 4)
dom, console, requests, _ = load(page, shot="check-site.png")
clean_load("check-site", dom, console, requests)
links_lead_to_files("check-site", dom, page)
rows = dom.count('<tr class="p"')
orphans = len(re.findall(r'<table class="orphans[^>]*>.*?</table>', dom, re.S)[0].split("<tr>")) - 2
if rows + orphans != problems:
    fail("check-site: %d problem rows and %d orphans, the text form has %d" % (rows, orphans,
                                                                                problems))
kinds = re.search(r'<table class="chart kinds">.*?</table>', dom, re.S).group(0)
missing = sum(": Ziel fehlt: " in line for line in text.splitlines())
if kinds.count("<rect ") != 3 or ">%d</td>" % missing not in kinds:
    fail("check-site: the chart of the kinds: " + kinds)
if dom.count('<input type="search"') < 2 or 'class="sort"' not in dom:
    fail("check-site: the script did not run (no search fields, no sortable heads)")
if '<h2>Übersicht der Ziele</h2>' not in dom or dom.count("</html>") != 1:
    fail("check-site: the summary is not on the same page")
# Without its script (its hash in the policy spoilt, so that the browser refuses to run it: the
# browser cannot dump a page with scripting off) the page shows the same rows.
with open(page, encoding="utf-8") as f:
    unscripted = f.read().replace("script-src 'sha256-", "script-src 'sha256-x", 1)
page_off = os.path.join(work, "check-site-off.html")
with open(page_off, "w", encoding="utf-8") as f:
    f.write(unscripted)
off, console, requests, _ = load(page_off)
if requests or not any("script" in line for line in console):
    fail("check-site, no script: the script was not refused, or something was loaded")
if off.count('<tr class="p"') != rows or "<input" in off or 'class="sort"' in off:
    fail("check-site: without its script the rows differ or a search field is there")
print("check-site: %d problems and %d orphan in the browser, as in the text form" % (rows,
                                                                                     orphans))

# --- The summary of a tree with 10^5 targets.
tree = os.path.join(work, "tree")
os.makedirs(tree)
for p in range(1000):
    links = ['<a href="t%06d.html">x</a>' % (p * 100 + i) for i in range(100)]
    links += ['<a href="shared%d.html">s</a>' % j for j in range(p % 60)]
    with open(os.path.join(tree, "p%04d.html" % p), "w") as f:
        f.write('<img src="logo.png">' + "".join(links))
page = os.path.join(work, "summary.html")
report(["--summary", "--format", "html", tree], page, 0)
dom, console, requests, seconds = load(page, shot="summary-100000.png")
clean_load("10^5 targets", dom, console, requests)
links_lead_to_files("10^5 targets", dom, page)
top = re.search(r'<table class="chart top[^"]*" data-kind="link">.*?</table>', dom, re.S).group(0)
if top.count("<rect ") != 50 or "shared0.html" not in top.split("</tr>")[1]:
    fail("10^5 targets: the chart of the most named links")
largest = re.search(r'<table class="chart largest[^"]*">.*?</table>', dom, re.S)
if not largest or largest.group(0).count("<rect ") != 20 or "p0959.html" not in largest.group(0):
    fail("10^5 targets: the chart of the pages with the most references")
if '<td class="n">100059</td>' not in dom:
    fail("10^5 targets: the number of link targets")
table_rows = len(re.findall(r'<table class="targets[^>]*data-kind="link">.*?</table>', dom,
                            re.S)[0].split("<tr>")) - 2
if not 1000 < table_rows < 100059 or "sind ausgelassen" not in dom:
    fail("10^5 targets: the table is not cut with a note (%d rows)" % table_rows)
print("10^5 targets: %d bytes, %d rows of the table shown, loaded in %.2f s" %
      (os.path.getsize(page), table_rows, seconds))

# --- Hostile targets and names render as text.
hostile = os.path.join(work, "hostile")
os.makedirs(hostile)
targets = ["&lt;/script&gt;&lt;script&gt;alert(1)&lt;/script&gt;",
           "&lt;img src=x onerror=alert(2)&gt;", "javascript:alert(3)",
           "x&quot; onmouseover=&quot;alert(4)", "esc\x1b[31m\x01\x7f.html",
           "bad\xff\xfe.html", "&lt;/style&gt;&lt;style&gt;*{display:none}&lt;/style&gt;"]
body = "".join('<a href="%s">x</a><img src="%s">' % (t, t) for t in targets)
names = ["index.html", "<img src=x onerror=alert(5)>.html", "javascript:alert(6).html",
         "<script>\x1b[2J.html"]
for name in names:
    with open(os.path.join(hostile, name).encode("utf-8", "surrogateescape"), "wb") as f:
        f.write(body.encode("latin-1"))
page = os.path.join(work, "hostile.html")
report(["--check", "--orphans", "--summary", "--format", "html", hostile], page, 4)
dom, console, requests, _ = load(page, shot="hostile.png")
clean_load("hostile", dom, console, requests)
links_lead_to_files("hostile", dom, page)
for shown in ["&lt;/script&gt;&lt;script&gt;alert(1)&lt;/script&gt;",
              "&lt;img src=x onerror=alert(2)&gt;", "javascript:alert(3)",
              'x" onmouseover="alert(4)', "esc\\033[31m\\001\\177.html", "bad\\377\\376.html",
              "&lt;img src=x onerror=alert(5)&gt;.html", "&lt;script&gt;\\033[2J.html"]:
    if shown not in dom:
        fail("hostile: not shown as text: " + shown)
if "\x1b" in dom:
    fail("hostile: a control byte reached the page")
print("hostile: every target and name shown as text, nothing run, nothing loaded")

# --- With --remote: the remote check's findings in a table of their own, under their pages.
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from loopback_http import ServerSet  # noqa: E402

remote = os.path.join(work, "remote")
os.makedirs(remote)
with ServerSet() as servers:
    server = servers.add()
    with open(os.path.join(remote, "index.html"), "w") as f:
        f.write('<a href="%s">a</a><a href="%s">b</a><a href="gone.html">c</a>'
                % (server.url("/status/404"), server.url("/status/200")))
    page = os.path.join(work, "remote.html")
    env = {k: v for k, v in os.environ.items() if "proxy" not in k.lower()}
    run = subprocess.run([report_program, "--check", "--remote", "--format", "html", "-o", page,
                          remote], capture_output=True, env=env, timeout=60)
    if run.returncode != 4:
        fail("remote: exit %d: %s" % (run.returncode, run.stderr))
dom, console, requests, _ = load(page)
clean_load("remote", dom, console, requests)
section = dom.split("<h2>Entfernte Verweise</h2>")[-1]
if "<h2>Entfernte Verweise</h2>" not in dom or section.count('<tr class="p"') != 1 \
        or "Status 404: " + server.url("/status/404") not in section \
        or dom.count('<tr class="p"') != 2:
    fail("remote: the remote finding is not in its table: " + dom)
print("remote: the remote check's finding in its own table")

shutil.rmtree(work, ignore_errors=True)
if failures:
    sys.exit(1)
print("PASS: the HTML reports in headless Chromium; screenshots in " + shot_dir)
