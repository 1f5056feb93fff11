#!/usr/bin/env python3
"""The site summary of linzor-report (--summary --format json), computed on a Dask cluster.

usage: site_on_dask.py CLUSTER_ADDRESS|local [--partition-size N] FOLDER...

The pages below the folders (as linzor-report finds them) become a Dask bag of paths in
partitions; every worker scans its partitions with linzor.scan_files and sums what they name;
the sums are merged into one inventory, printed as the command prints it: one JSON object per
kind and target, {"kind": ..., "target": ..., "count": ..., "pages": ...}, the kinds in the
order link, image, css, script and the targets in the byte order of their texts.

CLUSTER_ADDRESS is the scheduler of a running cluster, e.g. tcp://scheduler:8786; every worker
needs the module linzor (the package python3-linzor) and must see the pages under the same
paths (a shared file system). "local" starts a cluster of two worker processes on this machine.
Pages that cannot be read, or whose report would be too large, count for nothing, as in the
command; their number is told on standard error."""

import argparse
import json
import sys

import dask.bag
import distributed

import linzor

KINDS = ("link", "image", "css", "script")


def text_bytes(text):
    return text.encode("utf-8", "surrogateescape")


def script_target(entry):
    """A script as the inventory names it: its source, or "function NAME(PARAMETERS)"."""
    if "source" in entry:
        return text_bytes(entry["source"])
    return b"function " + text_bytes(entry["function"]) + b"(" + \
        text_bytes(entry["parameters"]) + b")"


def add_page(inventory, page):
    """Adds what one page names: counts summed, each page once per target and kind."""
    if page["outcome"] != "scanned":
        return
    for kind, key in enumerate(("links", "images", "css")):
        for entry in page[key]:
            totals = inventory.setdefault((kind, text_bytes(entry["target"])), [0, 0])
            totals[0] += entry["count"]
            totals[1] += 1
    for entry in page["scripts"]:
        totals = inventory.setdefault((3, script_target(entry)), [0, 0])
        totals[0] += 1
        totals[1] += 1


def partition_inventory(paths):
    """On a worker: the inventory of one partition of page paths, and how many were left out."""
    inventory = {}
    paths = list(paths)
    scanned = 0
    for page in linzor.scan_files(paths, errors="skip"):
        add_page(inventory, page)
        scanned += 1
    return inventory, len(paths) - scanned


def merge(parts):
    """The inventories of many partitions as one."""
    inventory, left_out = {}, 0
    for part, skipped in parts:
        left_out += skipped
        for key, (count, pages) in part.items():
            totals = inventory.setdefault(key, [0, 0])
            totals[0] += count
            totals[1] += pages
    return inventory, left_out


def json_text(raw):
    """A text as the command's JSON writes it: a string, or {"latin1": ...} when not UTF-8."""
    try:
        return raw.decode("utf-8")
    except UnicodeDecodeError:
        return {"latin1": raw.decode("latin-1")}


def summary_lines(inventory):
    for (kind, target), (count, pages) in sorted(inventory.items()):
        record = {"kind": KINDS[kind], "target": json_text(target), "count": count,
                  "pages": pages}
        yield json.dumps(record, ensure_ascii=False, separators=(",", ":")) + "\n"


def connect(address):
    if address == "local":
        cluster = distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True,
                                           dashboard_address=None)
        return distributed.Client(cluster), cluster
    return distributed.Client(address), None


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("address", metavar="CLUSTER_ADDRESS|local")
    parser.add_argument("folders", metavar="FOLDER", nargs="+")
    parser.add_argument("--partition-size", type=int, default=512,
                        help="pages per partition (default 512)")
    args = parser.parse_args(argv)
    if args.partition_size < 1:
        parser.error("--partition-size must be at least 1")

    pages = linzor.find_pages(args.folders)
    if not pages:
        print("site_on_dask.py: no page found", file=sys.stderr)
        return 1
    client, cluster = connect(args.address)
    try:
        bag = dask.bag.from_sequence(pages, partition_size=args.partition_size)
        inventory, left_out = bag.reduction(partition_inventory, merge).compute()
    finally:
        client.close()
        if cluster is not None:
            cluster.close()
    out = sys.stdout.buffer
    for line in summary_lines(inventory):
        out.write(line.encode("utf-8"))
    out.flush()
    if left_out:
        print(f"site_on_dask.py: {left_out} of {len(pages)} pages not scanned",
              file=sys.stderr)
        return 3
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
