#!/usr/bin/env python3
"""Time and peak memory of two builds of linzor-report on hostile inputs, in one run.

    bench/bounds_bench.py OLD_BINARY NEW_BINARY [--quick] [--runs-only] [--check-only]
                          [--scaling-only]

--runs-only measures only what bounds a whole run (the classes of run_bounds below: many
workers behind a slow reader, long and endless lists, a summary that cannot spill, a list entry
past the output limit) and the scaling over -j (of a tree's report, summary and check, and of
a small-page tree's report); --scaling-only only that scaling; --check-only only the site
check on hostile sites (check_sites below).

Single pages (every input of build/bench/analysis_bench --write-inputs, or $ANALYSIS_BENCH, plus
the classes below),
each in text, JSON and --summary; then trees of many pages; then the site check's hostile
sites (check_sites; --check-only runs these alone). Every figure is the whole process:
wall time (median of the runs) and peak resident memory (/usr/bin/time -f %M),
beside the ordinary 1 MiB page "realistic" of the same build, and the goals:
  one page:  time <= 10 x ordinary + output / 500 MB/s;
             memory <= ordinary + 4 MiB + 1.25 x output (a refused page as if it wrote 64 MiB).
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

MIB = 1 << 20
LIMIT = 64 * MIB


def run(argv, stdout_path=os.devnull, shell_tail=None, env=None, stdin=None):
    """One run: (seconds, peak KB, exit status). The peak is /usr/bin/time's %M: the process
    started from this one would count this one's memory before its exec."""
    fd, timing = tempfile.mkstemp(prefix="bounds-time-")
    os.close(fd)
    argv = ["/usr/bin/time", "-f", "%M", "-o", timing] + argv
    start = time.perf_counter()
    with open(stdout_path, "wb") as out:
        if shell_tail:
            # The program's output goes through a pipe to a slow reader.
            reader = subprocess.Popen(["sh", "-c", shell_tail], stdin=subprocess.PIPE,
                                      stdout=out)
            proc = subprocess.Popen(argv, stdout=reader.stdin, stderr=subprocess.DEVNULL, env=env,
                                    stdin=stdin)
            reader.stdin.close()
        else:
            proc = subprocess.Popen(argv, stdout=out, stderr=subprocess.DEVNULL, env=env,
                                    stdin=stdin)
        rc = proc.wait()
        seconds = time.perf_counter() - start
        if shell_tail:
            reader.wait()
    with open(timing) as f:
        lines = f.read().split()
    os.remove(timing)
    # /usr/bin/time writes "Command exited with non-zero status N" before %M.
    return seconds, int(lines[-1]), rc


def measure(argv, runs, **kw):
    results = [run(argv, **kw) for _ in range(runs)]
    return (statistics.median(r[0] for r in results), max(r[1] for r in results),
            results[0][2])


def output_bytes(argv, work):
    path = os.path.join(work, "out")
    run(argv, stdout_path=path)
    n = os.path.getsize(path)
    os.remove(path)
    return n


def hostile_pages(folder):
    """This round's classes, beside the analysis benchmark's."""
    def write(name, data):
        with open(os.path.join(folder, name + ".html"), "wb") as f:
            f.write(data)
    chain = b"<STYLE>" + b"@import url(" * 3344 + b")</STYLE>"
    write("imports_chain_near_limit", chain)  # a report just under 64 MiB
    write("imports_chain_over_limit", b"<STYLE>" + b"@import url(" * 3400 + b")</STYLE>")
    # The chain, and one count of 12.5 million that widens every line past the limit.
    write("imports_chain_widened", chain + b"<STYLE>{a:url(x) </STYLE>" * 5000 + b"}")
    # Texts of control bytes: JSON writes six bytes for each.
    write("control_bytes_chain", b"<STYLE>" + (b"@import url(" + b"\x01" * 18) * 1930
          + b")</STYLE>")


def single_pages(old, new, work, quick):
    pages = os.path.join(work, "pages")
    os.makedirs(pages)
    tree = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    bench = os.environ.get("ANALYSIS_BENCH",
                           os.path.join(tree, "build", "bench", "analysis_bench"))
    subprocess.run([bench, "--write-inputs=" + pages], check=True, stdout=subprocess.DEVNULL)
    hostile_pages(pages)
    modes = {"text": [], "json": ["--format", "json"], "summary": ["--summary"]}
    names = sorted(n[:-5] for n in os.listdir(pages))
    names.remove("realistic")
    names.insert(0, "realistic")
    ordinary = {}
    print("%-36s %-7s %6s %10s %9s %10s %9s %9s  %s" % (
        "page", "mode", "exit", "out bytes", "old s", "old KB", "new s", "new KB", "goals (new)"))
    failed = []
    for name in names:
        path = os.path.join(pages, name + ".html")
        for mode, flags in modes.items():
            if quick and mode == "summary" and name != "realistic":
                continue
            row = {}
            for label, binary in (("old", old), ("new", new)):
                argv = [binary] + flags + [path]
                t, kb, rc = measure(argv, 1)
                runs = 1 if t > 1 else (3 if t > 0.1 else 9)
                if runs > 1:
                    t, kb, rc = measure(argv, runs)
                row[label] = (t, kb, rc)
            out = output_bytes([new] + flags + [path], work)
            t, kb, rc = row["new"]
            if name == "realistic" and mode == "text":
                ordinary = {"t": t, "kb": kb}
            charged = LIMIT if rc == 3 else out
            t_goal = 10 * ordinary["t"] + charged / 500e6
            kb_goal = ordinary["kb"] + 4 * 1024 + 1.25 * charged / 1024
            ok_t, ok_m, ok_o = t <= t_goal, kb <= kb_goal, out <= LIMIT
            verdict = "time %s (<= %.3f s), memory %s (<= %.0f KB)%s" % (
                "met" if ok_t else "MISSED", t_goal, "met" if ok_m else "MISSED", kb_goal,
                "" if ok_o else ", OUTPUT OVER 64 MiB")
            if not (ok_t and ok_m and ok_o):
                failed.append("%s %s" % (name, mode))
            print("%-36s %-7s %6s %10d %9.4f %10d %9.4f %9d  %s" % (
                name, mode, "%d/%d" % (row["old"][2], rc), out, row["old"][0], row["old"][1],
                t, kb, verdict))
    print("single pages: goals missed by: %s" % (", ".join(failed) or "none"))
    return pages


def tree_of_copies(folder, page, copies, first=None):
    os.makedirs(folder)
    if first:
        shutil.copy(first, os.path.join(folder, "000-first.html"))
    for i in range(copies):
        os.link(page, os.path.join(folder, "p%04d.html" % i))


def distinct_tree(folder, n_pages, n_targets):
    """n_pages pages of n_targets link targets each, no two alike in the whole tree."""
    for p in range(n_pages):
        sub = os.path.join(folder, "d%03d" % (p // 500))
        os.makedirs(sub, exist_ok=True)
        with open(os.path.join(sub, "p%05d.html" % p), "w") as f:
            f.write("<html><body>")
            f.write("".join('<a href="t%05d_%04d.html">x</a>' % (p, i) for i in range(n_targets)))
            f.write("</body></html>")


def line(label, old, new, cmd):
    print("%-58s old %8.3f s %9d KB   new %8.3f s %9d KB   (exit %d/%d)" % (
        label, old[0], old[1], new[0], new[1], old[2], new[2]))
    print("    " + " ".join(cmd))


def many_pages(old, new, work, pages, quick):
    near = os.path.join(pages, "imports_chain_near_limit.html")
    slow = os.path.join(pages, "style_rules_open_with_urls.html")
    tree21 = os.path.join(work, "near21")
    tree_of_copies(tree21, near, 20, first=slow)
    for label, flags, tail in (
            ("-j 4, 21 pages near the limit, to /dev/null", ["-j", "4"], None),
            ("-j 4, 21 pages near the limit, slow reader (sleep 3)", ["-j", "4"],
             "sleep 3; cat >/dev/null")):
        cmd = flags + [tree21]
        o = measure([old] + cmd, 1, shell_tail=tail)
        n = measure([new] + cmd, 1, shell_tail=tail)
        line(label, o, n, ["linzor-report"] + cmd + (["|", tail] if tail else [">/dev/null"]))
    cmd = ["--summary", tree21]
    line("--summary of the 21 pages near the limit", measure([old] + cmd, 1),
         measure([new] + cmd, 1), ["linzor-report"] + cmd)

    copies = os.path.join(work, "copies150")
    tree_of_copies(copies, os.path.join(pages, "links_random.html"), 150)
    for jobs in ("1", "15"):
        cmd = ["--summary", "-j", jobs, copies]
        line("--summary, 150 copies of links_random, -j " + jobs, measure([old] + cmd, 3),
             measure([new] + cmd, 3), ["linzor-report"] + cmd)

    big = os.path.join(work, "distinct")
    n_pages = 1000 if quick else 10000
    distinct_tree(big, n_pages, 1000)
    for cmd in (["--format", "json", big], ["--summary", big], ["--summary", "--format", "json", big]):
        line("%d pages x 1,000 distinct targets: %s" % (n_pages, " ".join(cmd[:-1])),
             measure([old] + cmd, 1), measure([new] + cmd, 1), ["linzor-report"] + cmd)


def folder_bytes(folder):
    return sum(os.path.getsize(os.path.join(d, f)) for d, _, fs in os.walk(folder) for f in fs)


def output_dir_pages(old, new, work, pages):
    """Pages near the limit written below --output-dir, held to the single-page goals with the
    files' bytes as the output."""
    t_ordinary, kb_ordinary, _ = measure([new, os.path.join(pages, "realistic.html")], 9)
    for name in ("imports_chain_near_limit", "links_random"):
        page = os.path.join(pages, name + ".html")
        for flags in ([], ["--format", "json"]):
            row = []
            for binary in (old, new):
                out = os.path.join(work, "outdir")
                shutil.rmtree(out, ignore_errors=True)
                row.append(measure([binary] + flags + ["--output-dir", out, page], 3))
            written = folder_bytes(out)
            charged = LIMIT if row[1][2] == 3 else written
            t_goal = 10 * t_ordinary + charged / 500e6
            kb_goal = kb_ordinary + 4 * 1024 + 1.25 * charged / 1024
            line("%s --output-dir %s(%d bytes written)" % (name, " ".join(flags) + " " if flags else "",
                                                          written), row[0], row[1],
                 ["linzor-report"] + flags + ["--output-dir", "DIR", page])
            print("    goals (new): time %s (<= %.3f s), memory %s (<= %.0f KB)" % (
                "met" if row[1][0] <= t_goal else "MISSED", t_goal,
                "met" if row[1][1] <= kb_goal else "MISSED", kb_goal))


def ordinary_page(old, new, work, pages, rounds=5):
    """The ordinary page beside the memchr floor, with hyperfine. The machine's load drifts over
    the seconds one hyperfine run of all five commands takes, and each command's runs come one
    after the other there; so the commands are timed in several short rounds, and each figure is
    the median of all its runs of all rounds, beside the spread of the rounds' own ratios."""
    floor = os.path.join(work, "memchr_scan")
    source = os.path.join(os.path.dirname(os.path.abspath(__file__)), "memchr_scan.cpp")
    subprocess.run(["c++", "-O2", "-o", floor, source], check=True)
    page = os.path.join(pages, "realistic.html")
    cmds = [("memchr-scan", "%s %s" % (floor, page)),
            ("old-text", "%s %s" % (old, page)), ("new-text", "%s %s" % (new, page)),
            ("old-json", "%s --format json %s" % (old, page)),
            ("new-json", "%s --format json %s" % (new, page))]
    import json
    times = {name: [] for name, _ in cmds}
    round_ratios = []
    for k in range(rounds):
        export = os.path.join(work, "ordinary-%d.json" % k)
        argv = ["hyperfine", "-N", "--warmup", "10", "--runs", "60", "--export-json", export]
        for name, cmd in cmds:
            argv += ["-n", name, cmd]
        subprocess.run(argv, check=True, stdout=subprocess.DEVNULL)
        results = {r["command"]: r for r in json.load(open(export))["results"]}
        for name, _ in cmds:
            times[name] += results[name]["times"]
        round_ratios.append(results["new-text"]["median"] / results["memchr-scan"]["median"])
    median = {name: statistics.median(t) for name, t in times.items()}
    for name, _ in cmds:
        print("ordinary page %-12s median %.3f ms (%d runs in %d rounds)"
              % (name, median[name] * 1e3, len(times[name]), rounds))
    print("new-text / memchr-scan = %.2f (goal: at most 1.5); old-text / memchr-scan = %.2f"
          % (median["new-text"] / median["memchr-scan"], median["old-text"] / median["memchr-scan"]))
    print("new-text / memchr-scan by round: %s"
          % " ".join("%.2f" % r for r in round_ratios))
    print("new-json / new-text = %.2f (goal: at most 1.3)" % (median["new-json"] / median["new-text"]))


def last_message(binary, args, env=None):
    """The exit status and the last line a run writes to standard error."""
    p = subprocess.run([binary] + args, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                       env=env)
    lines = p.stderr.decode("utf-8", "replace").strip().splitlines()
    return p.returncode, (lines[-1][:100] if lines else "")


def first_record_seconds(binary, work):
    """Seconds until the first byte of the output, when the list's second line comes 2 s after
    its first."""
    page = os.path.join(work, "first.html")
    with open(page, "w") as f:
        f.write("<a href=x>x</a>")
    start = time.perf_counter()
    proc = subprocess.Popen(["sh", "-c", "echo %s; sleep 2; echo %s" % (page, page)],
                            stdout=subprocess.PIPE)
    run_ = subprocess.Popen([binary, "--files-from", "-"], stdin=proc.stdout,
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    proc.stdout.close()
    run_.stdout.read(1)
    seconds = time.perf_counter() - start
    run_.stdout.read()
    run_.wait()
    proc.wait()
    return seconds


def run_bounds(old, new, work, quick):
    """What bounds a whole run, whatever its pages, its list and its workers."""
    near = os.path.join(work, "near-limit.html")
    with open(near, "wb") as f:
        f.write(b"<STYLE>" + b"@import url(" * 3344 + b")</STYLE>")  # a report near 64 MiB
    tree20 = os.path.join(work, "near20")
    tree_of_copies(tree20, near, 20)
    # Class 7: twenty reports near the limit behind a slow reader, at any -j: within 640 MiB.
    for jobs in ("4", "15", "60"):
        cmd = ["-j", jobs, tree20]
        tail = "sleep 3; cat >/dev/null"
        o, n = measure([old] + cmd, 1, shell_tail=tail), measure([new] + cmd, 1, shell_tail=tail)
        line("class 7: -j %s, 20 reports near 64 MiB, slow reader" % jobs, o, n,
             ["linzor-report"] + cmd + ["|", tail])
        print("    goal (new): peak within 640 MiB: %s" % ("met" if n[1] <= 640 * 1024 else "MISSED"))

    # Class 8: a list of 3 million short lines (pages that do not exist), an endless list of
    # NUL bytes, and when the first record comes while the list is still being written.
    lines = os.path.join(work, "list3m")
    n_lines = 300000 if quick else 3000000
    with open(lines, "w") as f:
        f.write("".join("missing%07d.html\n" % i for i in range(n_lines)))
    cmd = ["--files-from", lines]
    line("class 8: --files-from, %d short lines" % n_lines, measure([old] + cmd, 1),
         measure([new] + cmd, 1), ["linzor-report"] + cmd)
    # The old build grows until it fails: it runs with at most 1 GiB of address space.
    capped = ["prlimit", "--as=%d" % (1 << 30), "--"]
    cmd = ["-0", "--files-from", "/dev/zero"]
    line("class 8: -0 --files-from /dev/zero (the old build capped at 1 GiB)",
         measure(capped + [old] + cmd, 1), measure([new] + cmd, 1), ["linzor-report"] + cmd)
    for label, binary in (("old", old), ("new", new)):
        rc, msg = last_message(binary, cmd) if label == "new" else last_message(
            "prlimit", ["--as=%d" % (1 << 30), "--", old] + cmd)
        print("    %s: exit %d, %s" % (label, rc, msg))
    print("class 8: first record after old %.2f s, new %.2f s (the list's second line comes at 2 s)"
          % (first_record_seconds(old, work), first_record_seconds(new, work)))

    # Class 9: a summary past its memory with TMPDIR missing: it fails and says so, within its
    # budget, where it used to stay in memory in silence.
    big = os.path.join(work, "distinct9")
    n_pages = 1200 if quick else 12000
    distinct_tree(big, n_pages, 1000)
    env = dict(os.environ, TMPDIR="/nonexistent/linzor-bench")
    cmd = ["--summary", big]
    line("class 9: --summary of %d pages x 1,000 distinct targets, TMPDIR missing" % n_pages,
         measure([old] + cmd, 1, env=env), measure([new] + cmd, 1, env=env),
         ["TMPDIR=/nonexistent/linzor-bench", "linzor-report"] + cmd)
    for label, binary in (("old", old), ("new", new)):
        rc, msg = last_message(binary, cmd, env=env)
        print("    %s: exit %d, %s" % (label, rc, msg))
    line("class 9: the same with TMPDIR usable", measure([old] + cmd, 1), measure([new] + cmd, 1),
         ["linzor-report"] + cmd)
    shutil.rmtree(big)

    # Class 10: one list entry of 70 MB.
    long_list = os.path.join(work, "long-entry")
    with open(long_list, "w") as f:
        f.write("x" * 70000000 + "\n")
    for flags in ([], ["--format", "json"]):
        cmd = flags + ["--files-from", long_list]
        line("class 10: one list entry of 70 MB %s(output %d / %d bytes)" % (
            " ".join(flags) + " " if flags else "", output_bytes([old] + cmd, work),
            output_bytes([new] + cmd, work)), measure([old] + cmd, 1), measure([new] + cmd, 1),
             ["linzor-report"] + cmd)


JOBS = (1, 2, 4, 8, 15)


def scaling(old, new, work, quick):
    """The report, the summary and the check of a large tree over -j 1 ... 15, old and new
    alternating (hyperfine): the Rust documentation where rustup installed it; and the report of
    a tree of 10,000 small pages."""
    import glob
    import json
    # The stable toolchain's first, where there are several.
    trees = sorted(glob.glob(os.path.expanduser("~/.rustup/toolchains/*/share/doc/rust/html")),
                   key=lambda t: ("/stable-" not in t, t))
    small = os.path.join(work, "small10k")
    for p in range(1000 if quick else 10000):
        sub = os.path.join(small, "d%03d" % (p // 100))
        os.makedirs(sub, exist_ok=True)
        with open(os.path.join(sub, "p%05d.html" % p), "w") as f:
            f.write("<html><body>" + "".join('<a href="p%05d.html">x</a><img src="i%d.png">'
                                              % ((p + i) % 10000, i) for i in range(5))
                    + "</body></html>")
    # (tree, mode, the goal of -j 15 over -j 1 or None, whether -j 15 must not lose to -j 8)
    runs = []
    if trees:
        runs += [(trees[0], "", 6, False), (trees[0], "--summary", None, False),
                 (trees[0], "--check", 10, False)]
    runs.append((small, "", None, True))
    for tree, mode, goal, not_slower in runs:
        medians = {}
        for jobs in JOBS:
            export = os.path.join(work, "scaling.json")
            subprocess.run(["hyperfine", "-N", "-i", "--warmup", "1",
                            "--runs", "5" if quick or tree != small else "15",
                            "--export-json", export,
                            "-n", "old", "%s %s -j %d %s" % (old, mode, jobs, tree),
                            "-n", "new", "%s %s -j %d %s" % (new, mode, jobs, tree)],
                           check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            for r in json.load(open(export))["results"]:
                medians[(r["command"], jobs)] = r["median"]
        print("scaling of the %s of %s:" % (mode.lstrip("-") or "report", tree))
        for jobs in JOBS:
            print("    -j %2d  old %8.1f ms (%4.1fx)   new %8.1f ms (%4.1fx)" % (
                jobs, medians[("old", jobs)] * 1e3, medians[("old", 1)] / medians[("old", jobs)],
                medians[("new", jobs)] * 1e3, medians[("new", 1)] / medians[("new", jobs)]))
        if goal:
            print("    goal (new): -j 15 at least %dx -j 1: %s" % (
                goal, "met" if medians[("new", 1)] / medians[("new", 15)] >= goal else "MISSED"))
        if not_slower:
            print("    goal (new): -j 15 not slower than -j 8: %s" % (
                "met" if medians[("new", 15)] <= medians[("new", 8)] else "MISSED"))


def check_sites(old, new, work, quick):
    """The site check on hostile sites: time and peak memory of the whole process, old and new,
    beside the same check of an ordinary site of the same size where there is one."""
    def write(path, data):
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)

    # A target page whose ids alone take 5.5 MiB, named with fragments by many small pages that
    # come before it: a cache that forgets a whole shard at once reads it again and again.
    site1 = os.path.join(work, "check-target")
    n_small = 500 if quick else 3000
    ids = b"".join(b"<p id=identifier%07d></p>" % i for i in range(5500000 // 24))
    write(os.path.join(site1, "zz-target.html"), b"<html><body>" + ids + b"</body></html>")
    for i in range(n_small):
        write(os.path.join(site1, "p%05d.html" % i),
              b"<html><body><p id=own%d></p><a href=zz-target.html#identifier%07d>x</a>"
              b"<a href=zz-target.html#identifier%07d>y</a></body></html>" % (i, i, i * 7))
    # The ordinary twin: the same pages, and a target of the same size holding only the ids
    # they name.
    site1o = os.path.join(work, "check-target-ordinary")
    shutil.copytree(site1, site1o)
    named = b"".join(b"<p id=identifier%07d></p>" % n
                     for n in sorted(set(range(n_small)) | set(range(0, n_small * 7, 7))))
    write(os.path.join(site1o, "zz-target.html"), b"<html><body>" + named
          + b"<p>text</p>" * ((5500000 - len(named)) // 11) + b"</body></html>")
    for label, site in (("class 1: %d pages into a target of 5.5 MiB of ids" % n_small, site1),
                        ("   ordinary: the same, the target of the ids named", site1o)):
        for jobs in ("1", "15"):
            cmd = ["--check", "-j", jobs, site]
            line("%s, -j %s" % (label, jobs), measure([old] + cmd, 1), measure([new] + cmd, 1),
                 ["linzor-report"] + cmd)

    # A 24 MiB page of missing fragments of a page that exists: its output would pass 64 MiB.
    site4 = os.path.join(work, "check-fragments")
    ref = b"<a href=t.html#gone>x</a>\n"
    write(os.path.join(site4, "t.html"), b"<p id=here>")
    write(os.path.join(site4, "page.html"), ref * (24 * MIB // len(ref)))
    # 10^6 missing fragments of the page itself, 6.9 MB: text, JSON and SARIF under the limit?
    site4b = os.path.join(work, "check-million")
    write(os.path.join(site4b, "page.html"), b"<a href=#n>\n" * 575000 + b"<a href=#m>" * 425000)
    site4bo = os.path.join(work, "check-million-found")
    write(os.path.join(site4bo, "page.html"), b"<p id=n><p id=m>" + b"<a href=#n>\n" * 575000
          + b"<a href=#m>" * 425000)
    # The ordinary twin of both: the same references, every fragment found.
    site4o = os.path.join(work, "check-found")
    write(os.path.join(site4o, "t.html"), b"<p id=gone>")
    write(os.path.join(site4o, "page.html"), ref * (24 * MIB // len(ref)))
    for label, flags, site in (
            ("class 4: 24 MiB page of missing fragments", [], site4),
            ("   ordinary: the same, every fragment found", [], site4o),
            ("class 4: 10^6 missing fragments, text", [], site4b),
            ("   ordinary: the same, every fragment found", [], site4bo),
            ("class 4: 10^6 missing fragments, JSON", ["--format", "json"], site4b),
            ("class 4: 10^6 missing fragments, SARIF", ["--format", "sarif"], site4b)):
        cmd = ["--check"] + flags + [site]
        out = output_bytes([new] + cmd, work)
        line("%s (%d bytes out)" % (label, out), measure([old] + cmd, 1),
             measure([new] + cmd, 1), ["linzor-report"] + cmd)

    # One tag of 2.2 million distinct attributes, and its twin: the same bytes as text.
    site5 = os.path.join(work, "check-attributes")
    attrs = b"".join(b" a%d" % i for i in range(2200000))
    write(os.path.join(site5, "page.html"), b"<a" + attrs + b" href=t.html>x</a>")
    write(os.path.join(site5, "t.html"), b"<p>")
    site5o = os.path.join(work, "check-attributes-ordinary")
    write(os.path.join(site5o, "page.html"), b"<p>" + attrs + b"<a href=t.html>x</a>")
    write(os.path.join(site5o, "t.html"), b"<p>")
    for label, site in (("class 5: one tag of 2.2 million attributes", site5),
                        ("   ordinary: the same bytes as text", site5o)):
        cmd = ["--check", site]
        line(label, measure([old] + cmd, 1), measure([new] + cmd, 1), ["linzor-report"] + cmd)


def main():
    old, new = os.path.realpath(sys.argv[1]), os.path.realpath(sys.argv[2])
    quick = "--quick" in sys.argv
    work = tempfile.mkdtemp(prefix="bounds-bench-")
    try:
        print("load before: %s" % open("/proc/loadavg").read().strip())
        if "--runs-only" in sys.argv:
            run_bounds(old, new, work, quick)
            scaling(old, new, work, quick)
            print("load after: %s" % open("/proc/loadavg").read().strip())
            return
        if "--scaling-only" in sys.argv:
            scaling(old, new, work, quick)
            print("load after: %s" % open("/proc/loadavg").read().strip())
            return
        if "--check-only" in sys.argv:
            check_sites(old, new, work, quick)
            return
        pages = single_pages(old, new, work, quick)
        ordinary_page(old, new, work, pages)
        output_dir_pages(old, new, work, pages)
        many_pages(old, new, work, pages, quick)
        run_bounds(old, new, work, quick)
        scaling(old, new, work, quick)
        check_sites(old, new, work, quick)
        print("load after: %s" % open("/proc/loadavg").read().strip())
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
