#!/usr/bin/env python3
"""examples/site_on_dask.py beside linzor-report --summary --format json, on the same cores.

usage: bench/dask_bench.py [--build BUILD] [--pages N] [--jobs J] [--runs R] [TREE]

TREE (default: a new folder of N pages made by tests/pages/make_pages.py, seed 1; N default
20,000) is summed by
  1. linzor-report --summary --format json -j J TREE;
  2. the example's summary() on a running local cluster of J worker processes of one thread
     each: from handing the pages' paths to the cluster to the summary's lines made;
  3. the example as a whole process against that cluster (python3, its imports, connecting);
  4. the example with "local --workers J", which starts a cluster of its own as well;
all pinned to the same J cores (this process's first J), each run R times (default 5), medians
told. The summaries are checked to be the command's, byte for byte. Goal: 2 at most 1.5 times
1, the work that grows with the pages; 3 and 4 add what does not (about 0.3 s and 1.5 s here).
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
EXAMPLE = os.path.join(ROOT, "examples", "site_on_dask.py")


def median_time(runs, fn):
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        fn()
        times.append(time.perf_counter() - start)
    return statistics.median(times)


def run(args, expected, env=None):
    p = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env)
    if p.returncode != 0 or (expected is not None and p.stdout != expected):
        sys.exit("dask_bench.py: %s failed or differs: %s" % (args, p.stderr.decode()[-2000:]))
    return p.stdout


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("tree", nargs="?")
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--pages", type=int, default=20000)
    parser.add_argument("--jobs", type=int, default=3)
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    program = os.path.join(build, "cli", "linzor-report")
    python_dir = os.path.join(build, "python")
    # The workers import the module and the example from the same places as this process.
    env = dict(os.environ, PYTHONPATH=os.pathsep.join([python_dir, os.path.dirname(EXAMPLE)]))
    os.environ.update(env)
    sys.path[:0] = [python_dir, os.path.dirname(EXAMPLE)]
    import site_on_dask
    import linzor

    cores = sorted(os.sched_getaffinity(0))[:args.jobs]
    if len(cores) < args.jobs:
        sys.exit("dask_bench.py: fewer than %d cores" % args.jobs)
    os.sched_setaffinity(0, cores)  # the command, the cluster and the example's processes too

    work = tempfile.mkdtemp(prefix="linzor-dask-bench-")
    try:
        tree = args.tree
        if tree is None:
            tree = os.path.join(work, "tree")
            subprocess.run([sys.executable, os.path.join(ROOT, "tests", "pages", "make_pages.py"),
                            tree, str(args.pages), "1"], check=True, stdout=subprocess.DEVNULL)
        pages = linzor.find_pages([tree])
        command = [program, "--summary", "--format", "json", "-j", str(args.jobs), tree]
        expected = run(command, None)
        print("%d pages, %d cores (%s), medians of %d runs" % (len(pages), len(cores),
                                                               ",".join(map(str, cores)),
                                                               args.runs))
        t_command = median_time(args.runs, lambda: run(command, expected))
        print("1. %s: %.3f s" % (" ".join(command[:-1]) + " TREE", t_command))

        # The example's own local cluster, started as it starts it.
        client, cluster = site_on_dask.connect("local", args.jobs)
        try:
            def in_process():
                lines, left_out = site_on_dask.summary(client, pages)
                if "".join(lines).encode("utf-8") != expected or left_out:
                    sys.exit("dask_bench.py: the example's summary differs from the command's")

            in_process()  # the workers import linzor once
            t_summary = median_time(args.runs, in_process)
            print("2. summary() on a running cluster of %d workers: %.3f s, %.2f times 1 "
                  "(goal: at most 1.5)" % (args.jobs, t_summary, t_summary / t_command))
            whole = [sys.executable, EXAMPLE, cluster.scheduler_address, tree]
            t_whole = median_time(args.runs, lambda: run(whole, expected, env))
            print("3. site_on_dask.py %s TREE: %.3f s, %.2f times 1"
                  % (cluster.scheduler_address, t_whole, t_whole / t_command))
        finally:
            client.close()
            cluster.close()
        local = [sys.executable, EXAMPLE, "local", "--workers", str(args.jobs), tree]
        t_local = median_time(args.runs, lambda: run(local, expected, env))
        print("4. site_on_dask.py local --workers %d TREE: %.3f s, %.2f times 1"
              % (args.jobs, t_local, t_local / t_command))
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
