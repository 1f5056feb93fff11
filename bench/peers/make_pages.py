# Writes the benchmark pages into a folder: our sample pages one after another, the copy number
# put into their per-copy links, as long as the next copy still fits the limit (the same page
# the in-process benchmark analyses, for 1 MiB, and a smaller one of 100 KB).
import os
import sys

root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
names = ["bench/pages/news.html", "bench/pages/shop.html", "bench/pages/blog.html",
         "examples/example.html"]
pages = []
for name in names:
    with open(os.path.join(root, name), "rb") as f:
        pages.append(f.read())


def page(limit):
    out = bytearray()
    n = 1
    while True:
        copy = pages[n % 4].replace(b"@N@", str(n).encode())
        if len(out) + len(copy) > limit:
            return bytes(out)
        out += copy
        n += 1


folder = sys.argv[1]
os.makedirs(folder, exist_ok=True)
for name, limit in (("page-1mib.html", 1048576), ("page-100kb.html", 102400)):
    with open(os.path.join(folder, name), "wb") as f:
        f.write(page(limit))
