# The summary of a WARC archive as a plain Python script would make it: records read the way
# warcio reads them (each gzip member inflated in turn by zlib, the header's fields parsed, the
# HTTP response's header split off, chunked and gzip/deflate bodies undone), every HTML
# response parsed with lxml, and its references summed per target (count and pages).
#
#   python3 warc_lxml.py ARCHIVE.warc.gz
import sys
import zlib
from collections import defaultdict

from lxml import etree

from refs_lxml import references


def members(path):
    """The inflated bytes of the archive, a gzip member at a time (a plain file whole)."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:2] != b"\x1f\x8b":
        yield data
        return
    # Read in pieces, as from a stream: each member's decompressor is fed until it ends.
    view, pos = memoryview(data), 0
    while pos < len(data):
        d = zlib.decompressobj(16 + zlib.MAX_WBITS)
        out = []
        while not d.eof and pos < len(data):
            piece = view[pos:pos + 65536]
            out.append(d.decompress(piece))
            pos += len(piece) - len(d.unused_data)
        yield b"".join(out)


def records(path):
    """(fields, block) of each record."""
    rest = b""
    for chunk in members(path):
        rest += chunk
        while True:
            end = rest.find(b"\r\n\r\n")
            if end < 0:
                break
            head = rest[:end].split(b"\r\n")
            fields = {}
            for line in head[1:]:
                name, _, value = line.partition(b":")
                fields[name.strip().lower()] = value.strip()
            length = int(fields.get(b"content-length", b"0"))
            if len(rest) < end + 4 + length:
                break
            yield fields, rest[end + 4:end + 4 + length]
            rest = rest[end + 4 + length:].lstrip(b"\r\n")


def dechunk(body):
    out = bytearray()
    while body:
        line, _, body = body.partition(b"\r\n")
        size = int(line.split(b";")[0] or b"0", 16)
        if size == 0:
            break
        out += body[:size]
        body = body[size + 2:]
    return bytes(out)


def html_pages(path):
    for fields, block in records(path):
        if fields.get(b"warc-type") != b"response":
            continue
        head, _, body = block.partition(b"\r\n\r\n")
        headers = {}
        for line in head.split(b"\r\n")[1:]:
            name, _, value = line.partition(b":")
            headers[name.strip().lower()] = value.strip().lower()
        if not headers.get(b"content-type", b"").startswith(b"text/html"):
            continue
        if headers.get(b"transfer-encoding") == b"chunked":
            body = dechunk(body)
        encoding = headers.get(b"content-encoding")
        if encoding in (b"gzip", b"x-gzip"):
            body = zlib.decompress(body, 16 + zlib.MAX_WBITS)
        elif encoding == b"deflate":
            body = zlib.decompress(body)
        yield body


def main():
    sums = [defaultdict(lambda: [0, 0]) for _ in range(4)]
    for body in html_pages(sys.argv[1]):
        if not body or len(body) > 1 << 20:
            continue
        refs = references(body)
        for kind, counts in enumerate((refs.links, refs.images, refs.css)):
            for target, n in counts.items():
                sums[kind][target][0] += n
                sums[kind][target][1] += 1
        for script in set(refs.scripts):
            sums[3][script][1] += 1
        for script in refs.scripts:
            sums[3][script][0] += 1
    out = []
    for kind in sums:
        for target in sorted(kind):
            count, pages = kind[target]
            out.append("%d %d %s" % (count, pages, target))
    sys.stdout.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
