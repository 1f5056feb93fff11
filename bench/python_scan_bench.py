#!/usr/bin/env python3
"""In one process, on one page: linzor.scan (the dict built included) beside a plain lxml script
extracting the same four lists (the function of bench/peers/refs_lxml.py). Prints the median of
RUNS calls of each in milliseconds, one line each: "linzor.scan MS" and "lxml MS".

usage: python_scan_bench.py PAGE [RUNS]"""

import os
import statistics
import sys
import time

import linzor

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "peers"))
from refs_lxml import references as lxml_references  # noqa: E402


def median_ms(call, data, runs):
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        call(data)
        times.append(time.perf_counter() - start)
    return statistics.median(times) * 1000


def main():
    with open(sys.argv[1], "rb") as f:
        data = f.read()
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 100
    page = linzor.scan(data)
    assert page["outcome"] == "scanned", page["outcome"]
    refs = lxml_references(data)
    print("linzor.scan %.4f %d" % (median_ms(linzor.scan, data, runs),
                                   sum(len(page[k]) for k in ("links", "images", "css",
                                                               "scripts"))))
    print("lxml %.4f %d" % (median_ms(lxml_references, data, max(5, runs // 10)),
                            len(refs.links) + len(refs.images) + len(refs.css)
                            + len(refs.scripts)))


if __name__ == "__main__":
    main()
