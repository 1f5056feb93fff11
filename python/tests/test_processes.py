"""The module across processes: its functions pickled by reference into pools of every start
method, errors coming back pickled, an iterator of scan_files in a forked child, and Ctrl-C
during a long scan."""

import inspect
import multiprocessing
import os
import pickle
import signal
import subprocess
import sys
import time

import pytest

import linzor
from conftest import HUGE_REPORT_PAGE, SOURCE_DIR, scanned_list, write

PAGE = b'<a href="b.html">1</a><img src="x.png"><script src="app.js"></script>'


def test_every_public_function_and_class_pickles_by_reference():
    public = [getattr(linzor, name) for name in linzor.__all__]
    named = [o for o in public if inspect.isfunction(o) or inspect.isclass(o)]
    assert linzor.scan_files in named and linzor.ReportTooLargeError in named
    for o in named:
        assert pickle.loads(pickle.dumps(o)) is o, o


@pytest.fixture(scope="module")
def site(tmp_path_factory):
    root = tmp_path_factory.mktemp("site")
    paths = [write(str(root / ("p%d.html" % i)), PAGE * (i + 1)) for i in range(6)]
    write(str(root / "big.html"), HUGE_REPORT_PAGE)
    return str(root), paths


@pytest.mark.parametrize("method", ["fork", "spawn", "forkserver"])
def test_a_pool_of_each_start_method_runs_every_function(site, method):
    root, paths = site
    with multiprocessing.get_context(method).Pool(2) as pool:
        assert pool.map(linzor.scan_file, paths) == [linzor.scan_file(p) for p in paths]
        assert pool.starmap(linzor.scan, [(PAGE, "a"), (b"", "b")]) == \
            [linzor.scan(PAGE, "a"), linzor.scan(b"", "b")]
        assert pool.apply(linzor.report, (PAGE, "a.html")) == linzor.report(PAGE, "a.html")
        assert pool.apply(linzor.find_pages, ([root],)) == linzor.find_pages([root])
        assert pool.apply(scanned_list, (paths,), {"jobs": 2}) == scanned_list(paths)
        # Errors come back as what they are, with their details.
        with pytest.raises(linzor.ReportTooLargeError, match="big.html"):
            pool.apply(linzor.scan_file, (os.path.join(root, "big.html"),))
        with pytest.raises(IsADirectoryError) as caught:
            pool.apply(linzor.scan_file, (root,))
        assert caught.value.filename == root


def run_script(script, *args, timeout=60):
    return subprocess.run([sys.executable, "-c", script, *args], stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, text=True, timeout=timeout)


FORKED = r'''
import os, signal, sys
import linzor

paths = sys.argv[1:]
begun = linzor.scan_files(paths, jobs=2)
first = next(begun)["file"]
not_begun = linzor.scan_files(paths, jobs=2)
pid = os.fork()
if pid == 0:
    signal.alarm(30)  # a child that hangs ends, and the test sees no answer
    try:
        next(begun)
        print("child: went on")
    except RuntimeError as e:
        print("child: RuntimeError:", e)
    print("child: fresh", [p["file"] for p in not_begun] == paths)
    del begun  # its threads are not here to be stopped: must not wait for them
    sys.exit(0)
_, status = os.waitpid(pid, 0)
print("parent: rest", [first] + [p["file"] for p in begun] == paths)
print("parent: child exit", os.waitstatus_to_exitcode(status))
'''


def test_an_iterator_begun_before_a_fork_refuses_to_go_on_in_the_child(site):
    root, paths = site
    p = run_script(FORKED, *paths)
    assert p.returncode == 0, p.stderr
    lines = p.stdout.splitlines()
    assert lines[0].startswith("child: RuntimeError: this scan_files() iterator was begun in")
    assert lines[1:] == ["child: fresh True", "parent: rest True", "parent: child exit 0"]


INTERRUPTED = r'''
import itertools, sys
import linzor

paths = linzor.find_pages([sys.argv[1]])
# Many times the tree, drawn by iterators in C: no Python code runs until the list is done.
endless = itertools.chain.from_iterable(itertools.repeat(paths, 10**6))
print("scanning", flush=True)
try:
    list(linzor.scan_files(endless, jobs=2))
except KeyboardInterrupt:
    print("interrupted", flush=True)
    sys.exit(3)
'''


@pytest.fixture(scope="module")
def tree(tmp_path_factory):
    root = tmp_path_factory.mktemp("tree")
    subprocess.run([sys.executable, os.path.join(SOURCE_DIR, "tests", "pages", "make_pages.py"),
                    str(root), "1000", "3"], check=True)
    return str(root)


# One worker: the iterator mostly waits for the next page; many: the pages are mostly there.
@pytest.mark.parametrize("jobs", [1, 8])
def test_ctrl_c_ends_a_long_scan_at_once(tree, jobs):
    script = INTERRUPTED.replace("jobs=2", "jobs=%d" % jobs)
    p = subprocess.Popen([sys.executable, "-c", script, tree],
                         stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    try:
        assert p.stdout.readline() == "scanning\n"
        time.sleep(0.3)  # well into the scan, which would go on for days
        p.send_signal(signal.SIGINT)
        out, err = p.communicate(timeout=30)
        assert (p.returncode, out) == (3, "interrupted\n"), err
    finally:
        p.kill()
        p.wait()
