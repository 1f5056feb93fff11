"""The package linzor as tools see it: real signatures, its version, its files (the typed
marker and the stub of the extension), and mypy reading its types."""

import importlib.util
import inspect
import os
import re
import subprocess
import sys

import pytest

import linzor
from conftest import SOURCE_DIR

PACKAGE_DIR = os.path.dirname(linzor.__file__)


@pytest.mark.parametrize("function, parameters", [
    (linzor.scan, [("data", inspect.Parameter.empty), ("name", "")]),
    (linzor.report, [("data", inspect.Parameter.empty), ("name", inspect.Parameter.empty)]),
    (linzor.scan_file, [("path", inspect.Parameter.empty)]),
    (linzor.scan_files, [("paths", inspect.Parameter.empty), ("jobs", None),
                         ("errors", "raise")]),
    (linzor.scan_warc, [("path", inspect.Parameter.empty), ("jobs", None), ("errors", "raise")]),
    (linzor.find_pages, [("paths", inspect.Parameter.empty), ("include", ()),
                         ("hidden", False), ("follow_links", False)]),
])
def test_every_function_has_its_real_signature(function, parameters):
    signature = inspect.signature(function)
    assert [(p.name, p.default) for p in signature.parameters.values()] == parameters
    assert signature.return_annotation is not inspect.Signature.empty


def test_the_public_names_are_there_and_no_function_is_left_out():
    assert all(hasattr(linzor, name) for name in linzor.__all__)
    functions = {name for name, value in vars(linzor).items()
                 if inspect.isfunction(value) and value.__module__ == "linzor"}
    assert functions == {"scan", "report", "scan_file", "scan_files", "find_pages", "resolve",
                         "scan_warc"}
    assert functions <= set(linzor.__all__)


def test_the_version_is_the_projects():
    with open(os.path.join(SOURCE_DIR, "CMakeLists.txt")) as f:
        version = re.search(r"project\(Linzor VERSION ([0-9.]+)", f.read()).group(1)
    assert linzor.__version__ == version


def test_the_package_carries_its_types():
    # What the installed package holds too: the marker of a typed package and the stub of the
    # extension, beside the extension itself.
    names = os.listdir(PACKAGE_DIR)
    assert "py.typed" in names and "_linzor.pyi" in names
    assert any(n.startswith("_linzor.") and n.endswith(".so") for n in names)
    assert linzor._linzor.__name__ == "linzor._linzor"


GOOD = '''
import linzor
from linzor import PageFindings


def linked(paths: list[str]) -> int:
    n = 0
    for page in linzor.scan_files(paths, jobs=2, errors="skip"):
        n += sum(entry["count"] for entry in page["links"])
    return n


page: PageFindings = linzor.scan_file("x.html")
length: int = page.get("length", 0)
outcome: str = page["outcome"]
version: str = linzor.__version__
data: bytes = linzor.report(b"<a>", "x.html")
found: list[str] = linzor.find_pages(["site"], include=["*.php"])
try:
    linzor.scan(b"<a>")
except linzor.ReportTooLargeError as e:
    print(e)
'''

BAD = '''
import linzor

linzor.scan_file(42)
linzor.scan_files(["a"], errors="ignore")
linzor.scan(b"<a>")["lenght"]
reveal_type(linzor.scan_files(["a"]))
'''


def test_mypy_finds_the_types_of_the_package(tmp_path):
    if importlib.util.find_spec("mypy") is None:
        pytest.skip("mypy is not installed for this python3 (Debian: apt-get install mypy)")
    (tmp_path / "good.py").write_text(GOOD)
    (tmp_path / "bad.py").write_text(BAD)
    # The package found as an installed one is: on the path, not named on the command line.
    env = dict(os.environ, PYTHONPATH=os.path.dirname(PACKAGE_DIR))
    p = subprocess.run([sys.executable, "-m", "mypy", "--strict", "--no-error-summary",
                        "--cache-dir", str(tmp_path / "cache"), "good.py", "bad.py"],
                       cwd=tmp_path, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                       text=True, timeout=240)
    lines = p.stdout.splitlines()
    assert not [line for line in lines if not line.startswith("bad.py:")], p.stdout
    found = "\n".join(lines)
    for expected in [r'bad.py:4: error: Argument 1 to "scan_file" has incompatible type "int"',
                     r'bad.py:5: error: Argument "errors" to "scan_files" has incompatible type',
                     r'bad.py:6: error: TypedDict "PageFindings" has no key "lenght"',
                     r'bad.py:7: note: Revealed type is "linzor\._linzor\.ScanFilesIterator"']:
        assert re.search(expected, found), p.stdout
    assert len([line for line in lines if ": error:" in line]) == 3, p.stdout
