"""WARC archives for the tests: a crawl of a folder served on loopback, written by wget, and
records made by hand for the cases a crawl does not show.

    python3 warc_archive.py crawl FOLDER OUT_DIR     writes OUT_DIR/crawl.warc.gz, prints the URL
"""

import functools
import gzip
import http.server
import os
import subprocess
import sys
import threading


def crawl(folder, out_dir):
    """Serves folder on a loopback port, crawls it with wget into out_dir/crawl.warc.gz (a gzip
    member per record); returns the site's URL."""
    class Quiet(http.server.SimpleHTTPRequestHandler):
        def log_message(self, *args):
            pass

    handler = functools.partial(Quiet, directory=folder)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    thread = threading.Thread(target=server.serve_forever, daemon=True)
    thread.start()
    url = "http://127.0.0.1:%d/" % server.server_address[1]
    try:
        subprocess.run(
            ["wget", "-q", "--recursive", "--no-parent", "-e", "robots=off", "--tries=1",
             "--directory-prefix", os.path.join(out_dir, "mirror"),
             "--warc-file", os.path.join(out_dir, "crawl"), url],
            check=False, timeout=120)
    finally:
        server.shutdown()
    return url


def record(kind, uri, block, extra=b""):
    """One record with its header, as writers lay it out."""
    head = (b"WARC/1.0\r\nWARC-Type: " + kind.encode() + b"\r\nWARC-Target-URI: " + uri.encode()
            + b"\r\nWARC-Date: 2024-01-02T03:04:05Z\r\n" + extra + b"Content-Length: "
            + str(len(block)).encode() + b"\r\n\r\n")
    return head + block + b"\r\n\r\n"


def response(body, fields=b"Content-Type: text/html\r\n", status=b"200 OK"):
    return b"HTTP/1.1 " + status + b"\r\n" + fields + b"\r\n" + body


def member(data):
    return gzip.compress(data, mtime=0)


if __name__ == "__main__":
    if sys.argv[1] == "crawl":
        print(crawl(sys.argv[2], sys.argv[3]))
