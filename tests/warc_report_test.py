"""linzor-report on WARC archives: a crawl of tests/site written by wget, read as a .warc.gz
with a member per record, as a plain .warc and as one gzip member, gives for each HTML response
the findings the page's own file gives; -j and --summary keep the records' order and sums; the
edge cases (chunked, gzip payload, a cut member, an empty payload, revisits, other types) are
read from hand-made records.

    warc_report_test.py LINZOR_REPORT SOURCE_DIR
"""

import gzip
import json
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import warc_archive  # noqa: E402

program, source = sys.argv[1], sys.argv[2]
failures = []


def run(*args, cwd=None):
    p = subprocess.run([program, *args], capture_output=True, cwd=cwd)
    return p.returncode, p.stdout, p.stderr


def check(what, ok, detail=""):
    if not ok:
        failures.append("%s %s" % (what, detail))


def pages(out):
    return [json.loads(line) for line in out.decode().splitlines()]


def without_place(page):
    page = dict(page)
    page.pop("record", None)
    page.pop("file", None)
    return page


with tempfile.TemporaryDirectory() as work:
    site = os.path.join(source, "tests", "site")
    url = warc_archive.crawl(site, work)
    archive = os.path.join(work, "crawl.warc.gz")
    check("wget wrote the archive", os.path.getsize(archive) > 0)

    # Each 200 response's findings are those of the file it was served from.
    rc, out, err = run("--format", "json", archive)
    check("exit status", rc in (0, 1), err)
    records = pages(out)
    found = 0
    for page in records:
        check("record fields", set(page["record"]) == {"uri", "date", "offset", "length"}, page)
        path = page["file"][len(url):].split("?")[0]
        local = os.path.join(site, path)
        if os.path.isdir(local):
            local = os.path.join(local, "index.html")
        if not os.path.isfile(local):
            continue  # an error page of the server
        found += 1
        _, own, _ = run("--format", "json", local)
        check("findings of " + path, without_place(page) == without_place(pages(own)[0]))
    check("pages of the site found", found >= 5, found)

    # The same archive plain and as one member for the whole file: the same pages.
    with gzip.open(archive, "rb") as f:
        plain = f.read()
    for name, data in (("plain.warc", plain), ("whole.warc.gz", gzip.compress(plain))):
        path = os.path.join(work, name)
        with open(path, "wb") as f:
            f.write(data)
        _, other, _ = run("--format", "json", path)
        check(name, [without_place(p) for p in pages(other)]
              == [without_place(p) for p in records])

    # Known by content too: a plain archive under another name.
    os.rename(os.path.join(work, "plain.warc"), os.path.join(work, "crawl.data"))
    _, other, _ = run("--format", "json", os.path.join(work, "crawl.data"))
    check("known by content", len(pages(other)) == len(records))

    # -j and the summary: the same bytes on one worker and on eight, across two files.
    twice = [archive, os.path.join(work, "whole.warc.gz")]
    for args in ([], ["--summary"], ["--format", "json"], ["--summary", "--format", "json"]):
        one = run("-j", "1", *args, *twice)
        eight = run("-j", "8", *args, *twice)
        check("-j 8 as -j 1 with %s" % args, one == eight)
    with open(os.path.join(work, "list"), "w") as f:
        f.write("\n".join(twice) + "\n")
    check("--files-from", run("--summary", "--files-from", os.path.join(work, "list"))[1]
          == run("--summary", *twice)[1])

    # Hand-made records: what becomes of each.
    m = warc_archive.member
    r = warc_archive.record
    resp = warc_archive.response
    chunked = resp(b"4\r\n<a h\r\n9\r\nref=x>x</a\r\n1\r\n>\r\n0\r\n\r\n",
                   b"Content-Type: text/html\r\nTransfer-Encoding: chunked\r\n")
    zipped = resp(gzip.compress(b"<a href=z>z</a>"),
                  b"Content-Type: text/html\r\nContent-Encoding: gzip\r\n")
    parts = [
        m(r("warcinfo", "", b"software: hand\r\n")),
        m(r("response", "http://h/chunked", chunked)),
        m(r("response", "http://h/gzip", zipped)),
        m(r("response", "http://h/empty", resp(b""))),
        m(r("revisit", "http://h/chunked", resp(b""))),
        m(r("response", "http://h/image", resp(b"<p>", b"Content-Type: image/png\r\n"))),
        m(r("response", "http://h/sniffed", resp(b"<html><a href=s>", b""))),
    ]
    cut = m(r("response", "http://h/cut", resp(b"<a href=c>" * 50)))
    parts.append(cut[: len(cut) // 2])
    path = os.path.join(work, "hand.warc.gz")
    with open(path, "wb") as f:
        f.write(b"".join(parts))
    rc, out, err = run("--format", "json", path)
    got = [(p["file"], p["outcome"], [t["target"] for t in p["links"]]) for p in pages(out)]
    check("hand-made pages", got == [
        ("http://h/chunked", "scanned", ["x"]),
        ("http://h/gzip", "scanned", ["z"]),
        ("http://h/empty", "empty", []),
        ("http://h/sniffed", "scanned", ["s"]),
    ], got)
    offset = sum(len(p) for p in parts[:-1])
    check("the cut member named with its offset",
          ("bei Byte %d: WARC-Satz abgeschnitten" % offset).encode() in err, err)
    check("others counted", b"5 Seiten, 3 andere S" in err, err)
    check("exit status of damage", rc == 3, rc)

    # Archives do not go with --check or --output-dir.
    check("--check refused", run("--check", archive)[0] == 2)

for f in failures:
    print("FAIL:", f)
sys.exit(1 if failures else 0)
