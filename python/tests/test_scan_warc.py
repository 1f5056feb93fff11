"""linzor.scan_warc gives the pages of a WARC archive as linzor-report's JSON form has them,
record for record, on any number of threads; the Dask example's WARC form gives the command's
--summary --format json over the same archives, byte for byte."""

import gzip
import json
import os
import subprocess
import sys

import pytest

import linzor
from conftest import SOURCE_DIR, run_command

sys.path.insert(0, os.path.join(SOURCE_DIR, "tests"))
import warc_archive  # noqa: E402

EXAMPLE = os.path.join(SOURCE_DIR, "examples", "site_on_dask.py")


@pytest.fixture(scope="module")
def archives(tmp_path_factory):
    work = tmp_path_factory.mktemp("warc")
    site = os.path.join(SOURCE_DIR, "tests", "site")
    warc_archive.crawl(site, str(work))
    crawl = str(work / "crawl.warc.gz")
    if not os.path.exists(crawl):
        pytest.skip("wget wrote no archive")
    # Hand-made records beside the crawl: a gzip payload, a member cut short at the end.
    r, m, resp = warc_archive.record, warc_archive.member, warc_archive.response
    zipped = resp(gzip.compress(b"<a href=z>z</a>"),
                  b"Content-Type: text/html\r\nContent-Encoding: gzip\r\n")
    cut = m(r("response", "http://h/cut", resp(b"<a href=c>")))
    hand = str(work / "hand.warc.gz")
    with open(hand, "wb") as f:
        f.write(m(r("response", "http://h/gzip", zipped)) + m(r("revisit", "http://h/", b""))
                + cut[: len(cut) // 2])
    return [crawl, hand]


def test_the_pages_are_the_commands_records(command, archives):
    for path in archives:
        _, out = run_command(command, "--format", "json", path)
        expected = [json.loads(line) for line in out.decode().splitlines()]
        for jobs in (1, 4):
            got = list(linzor.scan_warc(path, jobs=jobs, errors="skip"))
            assert [uri for uri, _ in got] == [p["file"] for p in expected]
            assert [page for _, page in got] == expected


def test_damage_raises_in_its_turn_and_the_pages_go_on(archives):
    it = linzor.scan_warc(archives[1])
    uri, page = next(it)
    assert uri == "http://h/gzip" and [t["target"] for t in page["links"]] == ["z"]
    with pytest.raises(OSError) as damage:
        next(it)
    assert "bei Byte" in damage.value.args[0] and damage.value.filename == archives[1]
    with pytest.raises(StopIteration):
        next(it)
    with pytest.raises(OSError):
        linzor.scan_warc(archives[0] + ".missing")


def test_the_cluster_summary_of_archives_equals_the_commands(command, archives):
    pytest.importorskip("distributed")
    _, expected = run_command(command, "--summary", "--format", "json", *archives)
    p = subprocess.run([sys.executable, EXAMPLE, "local", "--warc", *archives],
                       stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=240)
    assert p.returncode == 0, p.stderr.decode(errors="replace")
    assert p.stdout == expected
