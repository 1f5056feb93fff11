#!/usr/bin/env python3
"""Writes COUNT pages into FOLDER (below subfolders of 500), each naming PER_PAGE targets of all
four kinds (links, images, style-sheet URLs, scripts and functions), built at random (seeded, so
the same pages every time): most targets named by one page alone, some by many, some far longer
than usual and sharing a long start, bytes at both ends of the range among them. Enough pages
give a summary whose inventory passes its memory budget and is written out and merged.

usage: make_many_targets.py FOLDER COUNT [PER_PAGE] [SEED]"""

import os
import random
import sys

LONG_START = "https://example.org/" + "p" * 300 + "/"


def target(r, page, i):
    roll = r.random()
    if roll < 0.1:
        return "shared%d.html" % r.randint(0, 200)  # named by many pages
    if roll < 0.15:
        return LONG_START + "%d_%d" % (page, i)
    if roll < 0.17:
        return "edge%d_%d%s" % (page, i, r.choice(["\x01", "\xff", "~"]))
    return "t%06d_%04d.html" % (page, i)


def page(r, p, per_page):
    parts = ["<html><head>"]
    for i in range(per_page):
        t = target(r, p, i)
        kind = r.random()
        if kind < 0.6:
            parts.append('<a href="%s">x</a>' % t)
        elif kind < 0.75:
            parts.append('<img src="%s">' % t)
        elif kind < 0.9:
            parts.append('<link rel="stylesheet" href="%s">' % t)
        elif kind < 0.97:
            parts.append('<script src="%s.js"></script>' % t)
        else:
            parts.append("<script>function f%d_%d(a, b) {}</script>" % (p, i))
    parts.append("</head><body></body></html>")
    return "".join(parts)


def main():
    folder, count = sys.argv[1], int(sys.argv[2])
    per_page = int(sys.argv[3]) if len(sys.argv) > 3 else 1000
    r = random.Random(int(sys.argv[4]) if len(sys.argv) > 4 else 1)
    for p in range(count):
        sub = os.path.join(folder, "d%03d" % (p // 500))
        os.makedirs(sub, exist_ok=True)
        with open(os.path.join(sub, "p%05d.html" % p), "w", encoding="latin-1") as f:
            f.write(page(r, p, per_page))


if __name__ == "__main__":
    main()
