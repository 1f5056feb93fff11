#!/usr/bin/env python3
"""Checks linzor-report's JSON against its text reports on a tree of pages: the bundled and
benchmark pages and pages generated at random (tests/pages/make_pages.py, with bytes that are
not UTF-8).

- For every page, the German report rebuilt from its JSON object equals, byte for byte, the
  report the text form prints: so the JSON lists carry exactly the report's entries, counts and
  order, and every text (UTF-8 or "latin1") gives back the page's exact bytes.
- The inventory (--summary) has one entry per kind and target with the sums over the pages.
- The order is the same with one worker and with many.

usage: json_matches_report.py PROGRAM SOURCE_DIR [GENERATED_COUNT]"""

import collections
import json
import os
import shutil
import subprocess
import sys
import tempfile


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def run(program, *args):
    env = dict(os.environ, LC_ALL="C")
    p = subprocess.run([program, *args], stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env)
    return p.returncode, p.stdout, p.stderr


def text_bytes(value, seen):
    """The exact bytes of a JSON text: a string, or {"latin1": ...} for bytes not UTF-8."""
    if isinstance(value, str):
        if any(ord(c) > 127 for c in value):
            seen["utf8"] += 1
        return value.encode("utf-8")
    if not (isinstance(value, dict) and list(value) == ["latin1"]):
        fail("a text is neither a string nor {\"latin1\": ...}: %r" % (value,))
    seen["latin1"] += 1
    return value["latin1"].encode("latin-1")


def grouped(n):
    return "{:,}".format(n).encode()  # the C locale's separator, as the reports show it


def counted_section(title, entries, seen):
    out = b"=" * 40 + b"\r\n" + title + str(len(entries)).encode() + b"\r\n"
    if entries:
        width = max(1, max(len(str(e["count"])) for e in entries))
        out += b"-" * 20 + b"\r\n"
        for e in entries:
            if set(e) != {"target", "count"} or not isinstance(e["count"], int):
                fail("bad list entry %r" % (e,))
            tag = str(e["count"]).encode()
            out += b" " * (width - len(tag)) + tag + b"x " + text_bytes(e["target"], seen) + b"\r\n"
    return out


def report_from_json(page, seen):
    out = b"== Linzor v1.01 Logfile ==\r\n\r\nDatei: " + text_bytes(page["file"], seen) + b"\r\n"
    outcome = page["outcome"]
    if outcome == "not_found":
        if "length" in page:
            fail("a page not found has a length")
        return out + b"Nicht gefunden"
    out += "Länge: ".encode() + grouped(page["length"]) + b" Byte"
    if outcome == "empty":
        return out + "; kein Scan möglich, da leere Datei".encode()
    if outcome == "too_large":
        return out + "; kein Scan durchgeführt, da > 1 Mb".encode()
    if outcome != "scanned":
        fail("unknown outcome " + outcome)
    out += b"\r\n"
    out += counted_section(b"Links - HREF: ", page["links"], seen)
    out += counted_section(b"Bilder - IMG: ", page["images"], seen)
    out += counted_section(b"CSS - URL: ", page["css"], seen)
    out += b"=" * 40 + b"\r\nJava - SCRIPT:"
    if not page["script_tags"]:
        if page["scripts"]:
            fail("scripts without script tags")
        return out + b" 0"
    out += b"\r\n" + b"-" * 20
    if not page["scripts"]:
        return out + b"\r\n[Code]"
    for s in page["scripts"]:
        if set(s) == {"source"}:
            out += b"\r\n-> " + text_bytes(s["source"], seen)
        elif set(s) == {"function", "parameters"}:
            out += (b"\r\n   function " + text_bytes(s["function"], seen) + b"("
                    + text_bytes(s["parameters"], seen) + b")")
        else:
            fail("bad script entry %r" % (s,))
    return out


def main():
    program, source = sys.argv[1], sys.argv[2]
    count = sys.argv[3] if len(sys.argv) > 3 else "400"
    work = tempfile.mkdtemp()
    try:
        tree = os.path.join(work, "tree")
        subprocess.run([sys.executable, os.path.join(source, "tests/pages/make_pages.py"),
                        os.path.join(tree, "generated"), count], check=True)
        shutil.copytree(os.path.join(source, "examples"), os.path.join(tree, "examples"))
        shutil.copytree(os.path.join(source, "bench/pages"), os.path.join(tree, "bench"))
        with open(os.path.join(tree, "Empty.XHTML"), "wb"):
            pass
        with open(os.path.join(tree, "big.htm"), "wb") as f:
            f.write(b"<a href=x>" * 110000)
        with open(os.path.join(os.fsencode(tree), "bytes-\xe4.html".encode("latin-1")), "wb") as f:
            f.write(b"<a href='\xe4\xf6.html'><img src='\xc3\xa4.png'><script src='s\x80.js'>"
                    b"</script><script>function f\xe9(a\xff){}</script>")
        missing = os.path.join(work, "missing.html")

        rc, json_out, err = run(program, "--format", "json", "-j", "4", tree, missing)
        if rc != 1:  # the missing page and the empty and too large ones are not scanned
            fail("json run: exit %d, %s" % (rc, err))
        rc1, json_one, _ = run(program, "--format", "json", "-j", "1", tree, missing)
        if json_one != json_out:
            fail("json differs between -j 1 and -j 4")
        rc, text_out, err = run(program, "-j", "3", tree, missing)
        if rc != 1:
            fail("text run: exit %d, %s" % (rc, err))

        pages = [json.loads(line) for line in json_out.decode("utf-8").splitlines()]
        seen = collections.Counter()
        rebuilt = b""
        for page in pages:
            rebuilt += (b"==> " + text_bytes(page["file"], seen) + b" <==\r\n"
                        + report_from_json(page, seen) + b"\r\n")
        if rebuilt != text_out:
            a, b = rebuilt, text_out
            at = next((i for i in range(min(len(a), len(b))) if a[i] != b[i]), min(len(a), len(b)))
            fail("reports rebuilt from JSON differ from the text reports at byte %d:\n%r\n%r"
                 % (at, a[max(0, at - 80):at + 80], b[max(0, at - 80):at + 80]))
        if seen["latin1"] == 0 or seen["utf8"] == 0:
            fail("the tree should hold texts of both kinds: %r" % (seen,))
        outcomes = collections.Counter(p["outcome"] for p in pages)
        if set(outcomes) != {"scanned", "not_found", "empty", "too_large"}:
            fail("every outcome should occur: %r" % (outcomes,))

        # A page on its own gives exactly the report printed for it among the others.
        for page in pages[:25]:
            path = text_bytes(page["file"], seen)
            _, alone, _ = run(program, os.fsdecode(path))
            if alone != report_from_json(page, seen):
                fail("the report of %r alone differs" % (path,))

        # The inventory: sums of the counts, numbers of pages.
        expected = {}
        for page in pages:
            if page["outcome"] != "scanned":
                continue
            for kind, key in (("link", "links"), ("image", "images"), ("css", "css")):
                for e in page[key]:
                    k = (kind, text_bytes(e["target"], seen))
                    c, n = expected.get(k, (0, 0))
                    expected[k] = (c + e["count"], n + 1)
            for s in page["scripts"]:
                if "source" in s:
                    target = text_bytes(s["source"], seen)
                else:
                    target = (b"function " + text_bytes(s["function"], seen) + b"("
                              + text_bytes(s["parameters"], seen) + b")")
                c, n = expected.get(("script", target), (0, 0))
                expected[("script", target)] = (c + 1, n + 1)
        rc, summary_out, err = run(program, "--summary", "--format", "json", tree, missing)
        got = {}
        for line in summary_out.decode("utf-8").splitlines():
            o = json.loads(line)
            if list(o) != ["kind", "target", "count", "pages"]:
                fail("bad inventory entry %r" % (o,))
            k = (o["kind"], text_bytes(o["target"], seen))
            if k in got:
                fail("inventory lists %r twice" % (k,))
            got[k] = (o["count"], o["pages"])
        if got != expected:
            diff = set(got.items()) ^ set(expected.items())
            fail("inventory differs from the sums over the pages: %r" % (sorted(diff)[:10],))
        rc, summary_text, err = run(program, "--summary", tree, missing)
        body = [l for l in summary_text.split(b"\n")
                if l and not l.startswith(b"Anzahl") and b" - " not in l[:16]]
        if len(body) != len(expected):
            fail("text inventory has %d entries, expected %d" % (len(body), len(expected)))
        print("%d pages, %d inventory entries, texts: %r" % (len(pages), len(expected), dict(seen)))
    finally:
        shutil.rmtree(work)


main()
