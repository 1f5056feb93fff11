"""examples/site_on_dask.py on a local cluster of two worker processes gives the site summary
of linzor-report --summary --format json, byte for byte."""

import os
import shutil
import subprocess
import sys

from conftest import SOURCE_DIR, run_command, write

EXAMPLE = os.path.join(SOURCE_DIR, "examples", "site_on_dask.py")


def test_the_cluster_summary_equals_the_commands(command, tmp_path):
    site = tmp_path / "site"
    shutil.copytree(os.path.join(SOURCE_DIR, "tests", "site"), site)
    # Texts that are not UTF-8, and a page not scanned, counted by neither.
    write(str(site / "latin.html"), b'<a href="\xe4.html">x</a><script src="\xfc.js"></script>')
    write(str(site / "empty.html"), b"")
    rc, expected = run_command(command, "--summary", "--format", "json", str(site))
    assert rc == 1 and b'"latin1"' in expected  # 1: the empty page

    p = subprocess.run([sys.executable, EXAMPLE, "local", "--partition-size", "2", str(site)],
                       stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=240)
    assert p.returncode == 0, p.stderr.decode(errors="replace")
    assert p.stdout == expected


def test_wrong_use_is_told_without_starting_a_cluster(tmp_path):
    p = subprocess.run([sys.executable, EXAMPLE, "local", str(tmp_path)],
                       stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60)
    assert p.returncode == 1 and b"no page found" in p.stderr
    p = subprocess.run([sys.executable, EXAMPLE, "local"], stderr=subprocess.PIPE, timeout=60)
    assert p.returncode == 2
