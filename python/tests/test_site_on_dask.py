"""examples/site_on_dask.py on a local cluster of two worker processes gives the site summary
of linzor-report --summary --format json, byte for byte; so do its partitions of every size on
a cluster in this process."""

import os
import shutil
import subprocess
import sys

import pytest

import linzor
from conftest import SOURCE_DIR, run_command, write

EXAMPLE = os.path.join(SOURCE_DIR, "examples", "site_on_dask.py")


@pytest.fixture(scope="module")
def site(tmp_path_factory):
    site = tmp_path_factory.mktemp("dask") / "site"
    shutil.copytree(os.path.join(SOURCE_DIR, "tests", "site"), site)
    # Texts that are not UTF-8, and a page not scanned, counted by neither; the same script as
    # a source and as a function's text, which the inventory takes for one.
    write(str(site / "latin.html"), b'<a href="\xe4.html">x</a><script src="\xfc.js"></script>'
          b'<a href="caf\xc3\xa9.html">' b'<script src="function f(a)"></script>')
    write(str(site / "function.html"), b"<script>function f(a) {}</script><a href=\"\\&quot;\">")
    write(str(site / "empty.html"), b"")
    return str(site)


@pytest.fixture(scope="module")
def expected(command, site):
    rc, out = run_command(command, "--summary", "--format", "json", site)
    assert rc == 1 and b'"latin1"' in out  # 1: the empty page
    return out


def test_the_cluster_summary_equals_the_commands(site, expected):
    p = subprocess.run([sys.executable, EXAMPLE, "local", "--partition-size", "2", site],
                       stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=240)
    assert p.returncode == 0, p.stderr.decode(errors="replace")
    assert p.stdout == expected


def test_partitions_of_any_size_give_the_same_summary(site, expected):
    distributed = pytest.importorskip("distributed")
    sys.path.insert(0, os.path.dirname(EXAMPLE))
    try:
        import site_on_dask
    finally:
        sys.path.pop(0)
    pages = linzor.find_pages([site])
    with distributed.Client(processes=False, n_workers=2, threads_per_worker=1,
                            dashboard_address=None) as client:
        # None: two partitions per worker thread, as the example makes them by default.
        for size in [None, 1, 3, len(pages)]:
            lines, left_out = site_on_dask.summary(client, pages, size)
            assert "".join(lines).encode("utf-8") == expected, size
            assert left_out == 0


def test_wrong_use_is_told_without_starting_a_cluster(tmp_path):
    p = subprocess.run([sys.executable, EXAMPLE, "local", str(tmp_path)],
                       stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60)
    assert p.returncode == 1 and b"no page found" in p.stderr
    p = subprocess.run([sys.executable, EXAMPLE, "local"], stderr=subprocess.PIPE, timeout=60)
    assert p.returncode == 2
