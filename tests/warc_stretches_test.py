"""linzor-report reading a .warc.gz of many members by stretches on several workers gives the
bytes one reader gives (-j 1 reads an archive with one reader): on a wget crawl of tests/site
repeated to some MiB, and on hand-made archives whose stretches meet what a stretch must not be
trusted through: gzip members stored inside a record's payload (the magic bytes and whole WARC
records in the compressed file), damaged and cut members, bytes between members, members that
hold several records (now and then, or all of them), records that inflate more than a stretch
keeps, and a whole-file gzip.

    warc_stretches_test.py LINZOR_REPORT SOURCE_DIR
"""

import gzip
import os
import random
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import warc_archive  # noqa: E402

program, source = sys.argv[1], sys.argv[2]
failures = []
m = warc_archive.member
r = warc_archive.record
resp = warc_archive.response


def run(*args):
    p = subprocess.run([program, *args], capture_output=True)
    return p.returncode, p.stdout, p.stderr


def check(what, ok, detail=""):
    if not ok:
        failures.append("%s %s" % (what, detail))


def page(rng, n):
    """An HTML page of about n bytes that compresses little, with a link and an id."""
    words = "".join(rng.choice("abcdefghijklmnopqrstuvwxyz0123456789 ") for _ in range(n))
    k = rng.randrange(1000)
    return ("<html><p id=p%d>%s<a href=/p%d#p%d>x</a></html>" % (k, words, k, k)).encode()


def stored(data):
    """A gzip member whose deflate blocks are stored: its payload's bytes stand in the file."""
    return gzip.compress(data, compresslevel=0, mtime=0)


def many(rng, nBytes, special=None):
    """Members of response records, about nBytes of them; special(i) may give other bytes in
    place of the i-th member."""
    parts, total, i = [], 0, 0
    while total < nBytes:
        data = special(i) if special else None
        if data is None:
            data = m(r("response", "http://h/%d" % i, resp(page(rng, rng.randrange(500, 6000)))))
        parts.append(data)
        total += len(data)
        i += 1
    return b"".join(parts)


def nested(rng, i):
    """A record whose payload holds gzip members of WARC records and stray magic bytes, in a
    member whose blocks are stored, so that all of them stand in the compressed file."""
    inner = b"".join(m(r("response", "http://inner/%d/%d" % (i, k), resp(page(rng, 300))))
                     + b"\x1f\x8b\x08" for k in range(8))
    return stored(r("response", "http://h/nested/%d" % i, resp(b"<p>" + inner)))


def damaged(rng, i):
    kind = i % 40
    if kind == 7:  # a member damaged in its deflate data
        data = bytearray(m(r("response", "http://h/bad/%d" % i, resp(page(rng, 4000)))))
        for k in range(len(data) // 3, len(data) // 3 + 20):
            data[k] ^= 0x5A
        return bytes(data)
    if kind == 17:  # a member cut short
        data = m(r("response", "http://h/cut/%d" % i, resp(page(rng, 4000))))
        return data[: len(data) // 2]
    if kind == 27:  # bytes that are no member, with the magic among them
        return b"junk\x1f\x8b\x08junk" * 10
    if kind == 37:  # one member for three records
        return m(b"".join(r("response", "http://h/three/%d/%d" % (i, k), resp(page(rng, 2000)))
                          for k in range(3)))
    return None


def bulky(rng, i):
    """Now and then a run of records that inflate a thousandfold: more than a stretch keeps
    while it waits to be known."""
    if i % 700 not in range(300, 315):
        return None
    body = b"<p>" + b"<a href=/x>x</a>" * (3 * 2**20 // 16)
    return m(r("response", "http://h/bulky/%d" % i, resp(body)))


def grouped(rng, i):
    """A request, its response and a metadata record in one member, as some writers put them."""
    uri = "http://h/grouped/%d" % i
    return m(r("request", uri, b"GET / HTTP/1.1\r\n\r\n")
             + r("response", uri, resp(page(rng, rng.randrange(500, 6000))))
             + r("metadata", uri, b"via: hand\r\n"))


def same_as_one_reader(name, path):
    for args in (["--format", "json"], ["--summary", "--format", "json"], []):
        one = run("-j", "1", *args, path)
        for jobs in ("3", "15"):
            other = run("-j", jobs, *args, path)
            check("%s: -j %s as -j 1 with %s" % (name, jobs, args), one == other,
                  (one[0], other[0], one[2][-300:], other[2][-300:]))
    return one


with tempfile.TemporaryDirectory() as work:
    rng = random.Random(32)
    warc_archive.crawl(os.path.join(source, "tests", "site"), work)
    with open(os.path.join(work, "crawl.warc.gz"), "rb") as f:
        crawl = f.read()
    check("wget wrote the archive", len(crawl) > 0)
    archives = {
        # The crawl again and again: every stretch begins at one of wget's members.
        "crawl": crawl * (5 * 2**20 // max(1, len(crawl)) + 1),
        "members": many(rng, 6 * 2**20),
        "nested": many(rng, 6 * 2**20, lambda i: nested(rng, i) if i % 3 == 0 else None),
        "damaged": many(rng, 6 * 2**20, lambda i: damaged(rng, i)),
        "bulky": many(rng, 3 * 2**20, lambda i: bulky(rng, i)),
        "grouped": many(rng, 4 * 2**20, lambda i: grouped(rng, i)),
    }
    archives["whole"] = gzip.compress(gzip.decompress(archives["members"]), mtime=0)
    for name, data in archives.items():
        path = os.path.join(work, name + ".warc.gz")
        with open(path, "wb") as f:
            f.write(data)
        rc, out, err = same_as_one_reader(name, path)
        check(name + ": pages found", out.count(b"\n") > 100, len(out))
        if name == "damaged":
            check("damage named", err.count(b"WARC-Satz nicht lesbar") > 10, err[-300:])
        if name == "nested":
            check("the records inside a payload are no pages", b"http://inner/" not in out)

for f in failures:
    print("FAIL:", f)
sys.exit(1 if failures else 0)
