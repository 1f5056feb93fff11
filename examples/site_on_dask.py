#!/usr/bin/env python3
"""The site summary of linzor-report (--summary --format json), computed on a Dask cluster.

usage: site_on_dask.py CLUSTER_ADDRESS|local [--workers N] [--partition-size N] FOLDER...
       site_on_dask.py CLUSTER_ADDRESS|local [--workers N] --warc ARCHIVE...

The pages below the folders (as linzor-report finds them) are cut into partitions of many
pages, one task each; every task scans its pages with linzor.scan_files on its worker and sums
what they name there; the sums come back as the tasks finish and are added up into one
inventory, printed as the command prints it: one JSON object per kind and target,
{"kind": ..., "target": ..., "count": ..., "pages": ...}, the kinds in the order link, image,
css, script and the targets in the byte order of their texts.

CLUSTER_ADDRESS is the scheduler of a running cluster, e.g. tcp://scheduler:8786; every worker
needs the module linzor (the package python3-linzor) and must see the pages under the same
paths (a shared file system); start its workers without MALLOC_TRIM_THRESHOLD_ in their
environment (see worker_environment below: in the workers' Dask configuration, the
distributed.nanny.pre-spawn-environ without it), or their scans are half as slow again.
"local" starts a cluster of --workers worker processes (default 2) of one thread each on this
machine, so. By default each worker thread gets two partitions, few
enough that the sums sent back stay few, enough that a slow partition leaves the others work.
Pages that cannot be read, or whose report would be too large, count for nothing, as in the
command; their number is told on standard error.

--warc: the arguments are WARC archives (.warc, .warc.gz), one task each, whose HTML responses
are the pages (linzor.scan_warc); the summary is the command's --summary --format json over the
same archives; damaged records count for nothing, as there."""

import argparse
import json.encoder
import math
import sys

import dask
import distributed

import linzor

KINDS = ("link", "image", "css", "script")
LISTS = ("links", "images", "css")

# Threads each task scans its pages on: while they scan, the task's own thread sums the
# findings of the pages before.
SCAN_THREADS = 2

# A str as JSON, as json.dumps(text, ensure_ascii=False) writes it (the command escapes the same
# characters).
json_string = json.encoder.encode_basestring


def add(sums, target, count):
    """Adds one page's count of a target to sums: target -> [count, pages]."""
    try:
        totals = sums[target]
    except KeyError:
        sums[target] = [count, 1]
        return
    totals[0] += count
    totals[1] += 1


def script_target(entry):
    """A script as the inventory names it: its source, or "function NAME(PARAMETERS)"."""
    source = entry.get("source")
    if source is not None:
        return source
    return "function " + entry["function"] + "(" + entry["parameters"] + ")"


def add_page(sums, page):
    """Adds what one page names to sums, one dict per kind."""
    if page["outcome"] != "scanned":
        return
    for kind, key in enumerate(LISTS):
        kind_sums = sums[kind]
        for entry in page[key]:
            add(kind_sums, entry["target"], entry["count"])
    script_sums = sums[3]
    for entry in page["scripts"]:
        add(script_sums, script_target(entry), 1)


def partition_sums(paths):
    """On a worker: the sums of one partition's pages, one dict per kind, and how many pages
    were left out. Targets stay str as the module gives them (each stands for its bytes)."""
    sums = [{} for _ in KINDS]
    scanned = 0
    for page in linzor.scan_files(paths, jobs=SCAN_THREADS, errors="skip"):
        scanned += 1
        add_page(sums, page)
    return sums, len(paths) - scanned


def archive_sums(path):
    """On a worker: the sums of the pages of one WARC archive, and 0 (damaged records are not
    counted as pages: the command names them apart)."""
    sums = [{} for _ in KINDS]
    for _, page in linzor.scan_warc(path, jobs=SCAN_THREADS, errors="skip"):
        add_page(sums, page)
    return sums, 0


def merge_into(total, part):
    """Adds the sums of one partition to the total."""
    for kind_total, kind_part in zip(total, part):
        if not kind_total:
            kind_total.update(kind_part)
            continue
        for target, (count, pages) in kind_part.items():
            totals = kind_total.get(target)
            if totals is None:
                kind_total[target] = [count, pages]
            else:
                totals[0] += count
                totals[1] += pages


def json_text(target):
    """A target as the command's JSON writes it: a string, or {"latin1": ...} when its bytes
    are not UTF-8 (then its str holds the escapes of "surrogateescape")."""
    if target.isascii():
        return json_string(target)
    try:
        target.encode("utf-8")
    except UnicodeEncodeError:
        raw = target.encode("utf-8", "surrogateescape")
        return '{"latin1":' + json_string(raw.decode("latin-1")) + "}"
    return json_string(target)


def summary_lines(total):
    for kind, kind_sums in zip(KINDS, total):
        head = '{"kind":"' + kind + '","target":'
        ordered = sorted(kind_sums.items(),
                         key=lambda item: item[0].encode("utf-8", "surrogateescape"))
        for target, (count, pages) in ordered:
            yield f'{head}{json_text(target)},"count":{count},"pages":{pages}}}\n'


def partitions(pages, size):
    return [pages[i:i + size] for i in range(0, len(pages), size)]


def summary(client, pages, partition_size=None, warc=False):
    """The summary's lines of the pages, computed on the client's cluster, and how many pages
    were left out. partition_size: pages per task (None: two tasks per worker thread). warc:
    pages are WARC archives, one task each."""
    if warc:
        futures = client.map(archive_sums, pages, pure=False)
    else:
        if partition_size is None:
            threads = max(1, sum(client.nthreads().values()))
            partition_size = math.ceil(len(pages) / (2 * threads))
        futures = client.map(partition_sums, partitions(pages, partition_size), pure=False)
    total, left_out = [{} for _ in KINDS], 0
    for _, (part, skipped) in distributed.as_completed(futures, with_results=True):
        merge_into(total, part)
        left_out += skipped
    return summary_lines(total), left_out


def worker_environment():
    """The environment Dask's nannies start workers with, less MALLOC_TRIM_THRESHOLD_: set at
    all, it fixes glibc's threshold for mapping blocks of their own, so that every block of
    128 KiB or more that a scan takes is mapped and unmapped anew, which makes the scans half
    as slow again."""
    environ = dict(dask.config.get("distributed.nanny.pre-spawn-environ", {}))
    environ.pop("MALLOC_TRIM_THRESHOLD_", None)
    return environ


def connect(address, workers):
    if address == "local":
        with dask.config.set({"distributed.nanny.pre-spawn-environ": worker_environment()}):
            cluster = distributed.LocalCluster(n_workers=workers, threads_per_worker=1,
                                               processes=True, dashboard_address=None)
        return distributed.Client(cluster), cluster
    return distributed.Client(address), None


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("address", metavar="CLUSTER_ADDRESS|local")
    parser.add_argument("folders", metavar="FOLDER", nargs="+")
    parser.add_argument("--workers", type=int, default=2,
                        help="worker processes of a local cluster (default 2)")
    parser.add_argument("--partition-size", type=int,
                        help="pages per task (default: two tasks per worker thread)")
    parser.add_argument("--warc", action="store_true",
                        help="the arguments are WARC archives, one task each")
    args = parser.parse_args(argv)
    if args.partition_size is not None and args.partition_size < 1:
        parser.error("--partition-size must be at least 1")
    if args.workers < 1:
        parser.error("--workers must be at least 1")

    pages = list(args.folders) if args.warc else linzor.find_pages(args.folders)
    if not pages:
        print("site_on_dask.py: no page found", file=sys.stderr)
        return 1
    client, cluster = connect(args.address, args.workers)
    try:
        lines, left_out = summary(client, pages, args.partition_size, args.warc)
    finally:
        client.close()
        if cluster is not None:
            cluster.close()
    out = sys.stdout.buffer
    out.write("".join(lines).encode("utf-8"))
    out.flush()
    if left_out:
        print(f"site_on_dask.py: {left_out} of {len(pages)} pages not scanned",
              file=sys.stderr)
        return 3
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
