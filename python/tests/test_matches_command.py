"""The module's findings equal linzor-report's JSON records on every page we have: the test
site, the examples, the benchmark pages, the fuzzer's seed pages and pages generated at random
(with bytes that are not UTF-8); and its reports equal the command's text reports byte for
byte."""

import json
import os
import shutil
import subprocess
import sys

import pytest

import linzor
from conftest import SOURCE_DIR, run_command


def json_text(value):
    """The bytes of a text of the command's JSON: a string, or {"latin1": ...}."""
    if isinstance(value, str):
        return value.encode("utf-8")
    assert list(value) == ["latin1"], value
    return value["latin1"].encode("latin-1")


def module_text(value):
    assert isinstance(value, str), value
    return value.encode("utf-8", "surrogateescape")


def normalised(record, text):
    """A record with its texts as bytes, its keys in their order, whichever side it is from."""
    def entries(items):
        return [[(k, text(v) if k != "count" else v) for k, v in e.items()] for e in items]
    out = []
    for key, value in record.items():
        if key == "file":
            value = text(value)
        elif key in ("links", "images", "css", "scripts"):
            value = entries(value)
        out.append((key, value))
    return out


@pytest.fixture(scope="module")
def tree(tmp_path_factory):
    """Every page we have, copied below one folder; the generated ones made fresh."""
    root = tmp_path_factory.mktemp("pages")
    shutil.copytree(os.path.join(SOURCE_DIR, "tests", "site"), root / "site")
    shutil.copytree(os.path.join(SOURCE_DIR, "examples"), root / "examples",
                    ignore=shutil.ignore_patterns("*.py"))
    shutil.copytree(os.path.join(SOURCE_DIR, "bench", "pages"), root / "bench")
    # The fuzzer's seed pages, named as pages so that the folder walk takes them.
    seeds = os.path.join(SOURCE_DIR, "fuzz", "corpus", "fuzz_analysis")
    os.makedirs(root / "seeds")
    for name in os.listdir(seeds):
        shutil.copyfile(os.path.join(seeds, name), root / "seeds" / (name + ".html"))
    subprocess.run([sys.executable, os.path.join(SOURCE_DIR, "tests", "pages", "make_pages.py"),
                    str(root / "generated"), "400"], check=True)
    return str(root)


@pytest.fixture(scope="module")
def records(command, tree):
    rc, out = run_command(command, "--format", "json", tree)
    assert rc in (0, 1)  # generated pages may be empty
    lines = out.decode("utf-8").splitlines()
    assert len(lines) > 400
    return [json.loads(line) for line in lines]


def test_every_record_equals_the_modules_findings(records):
    paths = [json_text(r["file"]) for r in records]
    found = list(linzor.scan_files(paths))
    assert len(found) == len(records)
    seen_not_utf8 = 0
    for record, page in zip(records, found):
        assert normalised(page, module_text) == normalised(record, json_text), record["file"]
        seen_not_utf8 += sum(isinstance(e.get("target"), dict) for e in record["links"])
    assert seen_not_utf8 > 0  # the comparison did meet texts that are not UTF-8


def test_scan_of_the_bytes_equals_scan_file(records):
    for record in records[::7]:
        path = json_text(record["file"])
        with open(path, "rb") as f:
            data = f.read()
        assert linzor.scan(data, path) == linzor.scan_file(path)


def test_reports_equal_the_commands_text_reports(command, tree, records):
    rc, out = run_command(command, tree)
    expected = bytearray()
    for record in records:
        path = json_text(record["file"])
        with open(path, "rb") as f:
            report = linzor.report(f.read(), path)
        expected += b"==> " + path + b" <==\r\n" + report + b"\r\n"
    assert out == bytes(expected)


def test_find_pages_lists_the_commands_pages_in_its_order(tree, records):
    assert [os.fsencode(p) for p in linzor.find_pages([tree])] == \
        [json_text(r["file"]) for r in records]
