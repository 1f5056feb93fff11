#!/usr/bin/env python3
"""The progress line of linzor-report, on a terminal of the test's own (a pty), and --stats.

    progress_line_test.py PROGRAM

A run is made long by a path list fed slowly through a pipe, or by a web server of the test's
own on a loopback address that answers slowly (--remote).
"""

import json
import os
import pty
import re
import select
import subprocess
import sys
import tempfile
import threading
import time
import tty

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from loopback_http import ServerSet  # noqa: E402

PROGRAM = sys.argv[1]
WORK = tempfile.mkdtemp()
os.chmod(WORK, 0o700)
ENV = {k: v for k, v in os.environ.items() if "proxy" not in k.lower()}
ENV["LC_ALL"] = "C"

DRAWN = re.compile(rb"\r(linzor-report: [^\r\n\x1b]*)\x1b\[K")
CLEARED = b"\r\x1b[K"


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def check(condition, message):
    if not condition:
        fail(message)


def write_pages(folder, n):
    """n pages in WORK/folder, each linking to the next, the first also to a missing page;
    their paths from WORK."""
    os.makedirs(os.path.join(WORK, folder))
    paths = []
    for i in range(n):
        path = os.path.join(folder, "p%03d.html" % i)
        with open(os.path.join(WORK, path), "w") as f:
            f.write('<a href="p%03d.html">x</a>' % ((i + 1) % n))
            if i == 0:
                f.write('<a href="gone.html">x</a>')
        paths.append(path)
    return paths


def feed_slowly(fd, entries, seconds):
    """Writes the entries to fd, one a line, spread over the seconds, then closes it."""
    for entry in entries:
        os.write(fd, entry.encode() + b"\n")
        time.sleep(seconds / len(entries))
    os.close(fd)  # at once when there are none


def run(args, entries=(), seconds=0.0, err_tty=True, out_tty=False, columns=0):
    """Runs the program, its path list fed slowly on standard input; standard error (and with
    out_tty standard output) on a pty in raw mode, else on pipes. Returns (exit status, what the
    pty got, stdout, stderr, seconds taken)."""
    master, slave = pty.openpty()
    tty.setraw(slave)
    if columns:
        import fcntl
        import struct
        import termios
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 24, columns, 0, 0))
    read_end, write_end = os.pipe()
    start = time.monotonic()
    p = subprocess.Popen([PROGRAM, *args], cwd=WORK, env=ENV, stdin=read_end,
                         stdout=slave if out_tty else subprocess.PIPE,
                         stderr=slave if err_tty else subprocess.PIPE)
    os.close(read_end)
    os.close(slave)
    feeder = threading.Thread(target=feed_slowly, args=(write_end, list(entries), seconds))
    feeder.start()
    got = b""
    while True:
        ready, _, _ = select.select([master], [], [], 30)
        if not ready:
            break
        try:
            data = os.read(master, 65536)
        except OSError:  # the last writer closed the pty
            break
        if not data:
            break
        got += data
    out, err = p.communicate(timeout=60)
    took = time.monotonic() - start
    feeder.join()
    os.close(master)
    return p.returncode, got, out or b"", err or b"", took


def without_line(got):
    """What the pty got with every drawing and clearing of the line taken out."""
    return DRAWN.sub(b"", got).replace(CLEARED, b"")


def case_terminal():
    # On a terminal: the line comes after half a second, at most ten times a second, is cleared
    # at the end, and the output stays what it is without it.
    paths = write_pages("terminal", 40)
    rc, got, out, _, took = run(["--format", "json", "--files-from", "-"], paths, 1.5)
    check(rc == 0, "exit %d: %r" % (rc, got))
    drawings = DRAWN.findall(got)
    check(drawings, "no progress line on the terminal: %r" % got)
    check(len(drawings) <= took * 10 + 1, "%d drawings in %.1f s" % (len(drawings), took))
    check(got.endswith(CLEARED), "the line is not cleared at the end: %r" % got[-200:])
    check(without_line(got) == b"", "more on the terminal than the line: %r" % without_line(got))
    for text in drawings:
        check(re.fullmatch(rb"linzor-report: \d+ von \d+ Seiten, \d+(,\d)? (B|KiB|MiB), "
                           rb"\d+ Seiten/s", text), "line %r" % text)
    _, _, plain, _, _ = run(["--format", "json", "--files-from", "-"], paths, 0, err_tty=False)
    check(out == plain and out.count(b"\n") == 40, "the output differs with the line")


def case_off():
    # Never on a pipe, nor with --quiet; --progress draws it on a pipe too.
    paths = write_pages("off", 10)
    _, got, _, _, _ = run(["--quiet", "--format", "json", "--files-from", "-"], paths, 1.0)
    check(got == b"", "--quiet drew %r" % got)
    _, _, _, err, _ = run(["--format", "json", "--files-from", "-"], paths, 1.0, err_tty=False)
    check(err == b"", "a pipe got %r" % err)
    _, _, _, err, _ = run(["--progress", "--format", "json", "--files-from", "-"], paths, 1.0,
                          err_tty=False)
    check(DRAWN.search(err) and err.endswith(CLEARED), "--progress on a pipe: %r" % err)
    rc, _, _, err, _ = run(["--quiet", "--progress", paths[0]], err_tty=False)
    check(rc == 2 and b"--quiet und --progress" in err, "both: %d %r" % (rc, err))
    # A short run draws nothing.
    _, got, _, _, _ = run(["--format", "json", paths[0]])
    check(got == b"", "a short run drew %r" % got)


def case_shared_terminal():
    # Standard output on the same terminal: every output line and message stands whole, none
    # behind the line; the closing line of --check starts a line of its own.
    paths = write_pages("shared", 30)
    rc, got, _, _, _ = run(["--check", "--files-from", "-"], paths + ["shared/none.html"], 1.2,
                           out_tty=True)
    check(rc == 4, "exit %d: %r" % (rc, got))
    check(DRAWN.search(got), "no progress line: %r" % got)
    rest = without_line(got)
    check(rest.endswith(b"\n"), "rest %r" % rest)
    lines = rest.split(b"\n")[:-1]
    # The problem on standard output, the message of the missing page, the closing line: each
    # whole (standard output comes when it is handed on, so in no fixed place among them).
    check(len(lines) == 3, "lines %r" % lines)
    check(b"shared/p000.html:1:35: Ziel fehlt: gone.html (gesucht: shared/gone.html)" in lines,
          "problem %r" % lines)
    check(b"linzor-report: Seite nicht gepr\xc3\xbcft, nicht gefunden: shared/none.html" in lines,
          "message %r" % lines)
    check(lines[-1].startswith(b"linzor-report: gepr\xc3\xbcft: 30 Seiten"),
          "closing line %r" % lines)


def case_narrow_terminal():
    # The line never wraps: it is cut to the terminal's width less one.
    paths = write_pages("narrow", 10)
    _, got, _, _, _ = run(["--format", "json", "--files-from", "-"], paths, 1.0, columns=30)
    drawings = DRAWN.findall(got)
    check(drawings and all(len(d) == 29 for d in drawings), "drawings %r" % drawings)


def case_remote():
    # With --remote the line counts the URLs answered of those asked.
    with ServerSet() as servers:
        s = servers.add()
        with open(os.path.join(WORK, "r.html"), "w") as f:
            for i in range(6):
                f.write('<a href="%s">x</a>\n' % s.url("/slow/250?n=%d" % i))
        rc, got, _, _, _ = run(["--check", "--remote", "--host-concurrency", "1", "--format",
                                "json", "--stats", "stats.json", "r.html"])
        check(rc == 0, "exit %d: %r" % (rc, got))
        texts = DRAWN.findall(got)
        check(any(re.search(rb", [1-5] von 6 URLs beantwortet$", t) for t in texts),
              "no URLs in %r" % texts)
        with open(os.path.join(WORK, "stats.json")) as f:
            stats = json.load(f)
        check(stats["urls_asked"] == 6 and stats["urls_answered"] == 6, "stats %s" % stats)
        check(stats["references_remote"] == 6, "stats %s" % stats)


def case_stats():
    # --stats: the closing totals as one JSON object, every count of the closing lines; the
    # file is replaced whole, and one that cannot be written is named before anything runs.
    paths = write_pages("stats", 5)
    with open(os.path.join(WORK, "stats", "big.html"), "w") as f:
        f.write("<p>" * 400000)
    with open(os.path.join(WORK, "stats.json"), "w") as f:
        f.write("old " * 1000)
    stats_file = os.path.join(WORK, "stats.json")

    def stats_of(*args, expect):
        p = subprocess.run([PROGRAM, "--stats", stats_file, *args], cwd=WORK, env=ENV,
                           capture_output=True, timeout=60)
        check(p.returncode == expect, "exit %d for %s: %r" % (p.returncode, args, p.stderr))
        with open(stats_file, "rb") as f:
            text = f.read()
        check(text.endswith(b"}\n") and text.count(b"\n") == 1, "not one line: %r" % text)
        return json.loads(text), p.stderr.decode()

    stats, err = stats_of("stats", "none.html", expect=1)
    check(list(stats) == ["pages", "pages_done", "pages_not_read", "bytes"], "keys %s" % stats)
    size = sum(os.path.getsize(os.path.join(WORK, p)) for p in paths) + os.path.getsize(
        os.path.join(WORK, "stats", "big.html"))
    check(stats == {"pages": 7, "pages_done": 7, "pages_not_read": 0, "bytes": size},
          "stats %s" % stats)
    stats, err = stats_of("--check", "--orphans", "stats", expect=4)
    check(list(stats) == ["pages", "pages_done", "pages_not_read", "bytes", "pages_checked",
                          "style_sheets", "references", "references_excluded",
                          "references_other_scheme", "references_remote", "pages_not_checked",
                          "fragments_not_checked", "problems"], "keys %s" % list(stats))
    problems = ["missing_file", "missing_fragment", "remote_broken", "remote_unreachable",
                "remote_redirect_loop", "orphan_page", "remote_not_checked", "remote_redirect",
                "remote_insecure"]
    check(list(stats["problems"]) == problems, "problems %s" % stats["problems"])
    # Every count of the German closing line is among them, with the same figure.
    closing = [line for line in err.splitlines() if "geprüft:" in line][0]
    figures = [int(n) for n in re.findall(r"\d+", closing)]
    ours = [stats[k] for k in ["pages_checked", "style_sheets", "references",
                               "references_excluded", "references_other_scheme",
                               "references_remote", "pages_not_checked",
                               "fragments_not_checked"]] + [stats["problems"][k]
                                                            for k in problems[:6]]
    check(figures == ours, "closing line %r, stats %s" % (closing, stats))
    check(stats["problems"]["orphan_page"] == 1, "orphans %s" % stats["problems"])
    # Not writable: named, nothing run, exit 3.
    p = subprocess.run([PROGRAM, "--stats", os.path.join(WORK, "no", "such", "s.json"),
                        paths[0]], cwd=WORK, env=ENV, capture_output=True, timeout=60)
    check(p.returncode == 3 and b"Summen nicht geschrieben" in p.stderr and p.stdout == b"",
          "unwritable: %d %r %r" % (p.returncode, p.stdout, p.stderr))


for case in [case_terminal, case_off, case_shared_terminal, case_narrow_terminal, case_remote,
             case_stats]:
    case()
print("PASS")
