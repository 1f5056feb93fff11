# Writes a crawl-like WARC archive for the benchmarks: for each page a request, a response (an
# HTML page of 20 to 200 KB, our sample pages one after another with their copy numbers; every
# fifth sent gzip-encoded, every seventh chunked) and a metadata record, now and then an image
# response, each record in a gzip member of its own, as crawlers write them.
#
#   python3 bench/make_warc.py OUT.warc.gz [MEGABYTES_OF_HTML]   (default 400)
import gzip
import os
import random
import sys
import zlib

root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
names = ["bench/pages/news.html", "bench/pages/shop.html", "bench/pages/blog.html",
         "examples/example.html"]
pages = []
for name in names:
    with open(os.path.join(root, name), "rb") as f:
        pages.append(f.read())


def record(kind, uri, block):
    head = ("WARC/1.0\r\nWARC-Type: %s\r\nWARC-Target-URI: %s\r\n"
            "WARC-Date: 2024-01-02T03:04:05Z\r\nContent-Length: %d\r\n\r\n"
            % (kind, uri, len(block))).encode()
    return gzip.compress(head + block + b"\r\n\r\n", compresslevel=6, mtime=0)


def page(rng, words, n):
    """A page: sample pages with their copy numbers, text of random words between them (so
    that it compresses about as real pages do, some 5 to 1)."""
    out = bytearray()
    size = rng.randint(20000, 200000)
    while len(out) < size:
        n += 1
        out += pages[n % 4].replace(b"@N@", str(n).encode())
        out += b"<p>" + b" ".join(rng.choices(words, k=300)) + b"</p>\n"
        out += b'<a href="/w/%d.html">%s</a>\n' % (rng.randrange(20000), rng.choice(words))
    return bytes(out), n


def main():
    out_path = sys.argv[1]
    megabytes = int(sys.argv[2]) if len(sys.argv) > 2 else 400
    rng = random.Random(1)
    letters = "abcdefghijklmnopqrstuvwxyz"
    words = ["".join(rng.choices(letters, k=rng.randint(2, 10))).encode() for _ in range(20000)]
    total, n, i = 0, 0, 0
    with open(out_path, "wb") as out:
        while total < megabytes << 20:
            i += 1
            uri = "http://site%d.example/page/%d.html" % (i % 97, i)
            body, n = page(rng, words, n)
            total += len(body)
            fields = b"Content-Type: text/html; charset=utf-8\r\n"
            if i % 5 == 0:
                body = gzip.compress(body, mtime=0)
                fields += b"Content-Encoding: gzip\r\n"
            if i % 7 == 0:
                body = b"%x\r\n%s\r\n0\r\n\r\n" % (len(body), body)
                fields += b"Transfer-Encoding: chunked\r\n"
            out.write(record("request", uri, b"GET / HTTP/1.1\r\nHost: x\r\n\r\n"))
            out.write(record("response", uri, b"HTTP/1.1 200 OK\r\n" + fields + b"\r\n" + body))
            out.write(record("metadata", uri, b"fetchTimeMs: 12\r\n"))
            if i % 10 == 0:
                out.write(record("response", uri + ".png",
                                 b"HTTP/1.1 200 OK\r\nContent-Type: image/png\r\n\r\n"
                                 + zlib.compress(body[:2000])))


main()
