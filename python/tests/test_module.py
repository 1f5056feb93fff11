"""linzor.scan, report and scan_file on single pages: the record's shape, texts that are not
UTF-8, the kinds of input taken and refused, the limits."""

import errno
import os
import pathlib
import threading

import pytest

import linzor
from conftest import HUGE_REPORT_PAGE, run_command, write

KEYS = ["file", "outcome", "length", "links", "images", "css", "script_tags", "scripts"]
PAGE = (b'<a href="b.html">1</a><a href="a.html">2</a><a href="b.html">3</a>'
        b'<img src="x.png"><link rel=stylesheet href="s.css">'
        b'<script src="app.js"></script><script>function show(id, delay) {}</script>')


def test_a_scanned_page_has_the_keys_in_the_order_of_the_json_record():
    page = linzor.scan(PAGE, "p.html")
    assert list(page) == KEYS
    assert page["file"] == "p.html"
    assert page["outcome"] == "scanned"
    assert page["length"] == len(PAGE)
    assert page["links"] == [{"target": "a.html", "count": 1}, {"target": "b.html", "count": 2},
                             {"target": "s.css", "count": 1}]
    assert page["images"] == [{"target": "x.png", "count": 1}]
    assert page["script_tags"] is True
    assert page["scripts"] == [{"source": "app.js"},
                               {"function": "show", "parameters": "id, delay"}]
    assert list(page["scripts"][1]) == ["function", "parameters"]


@pytest.mark.parametrize("data, outcome", [
    (b"", "empty"),
    (b" " * linzor.MAX_SCANNED_BYTES, "scanned"),
    (b" " * (linzor.MAX_SCANNED_BYTES + 1), "too_large"),
])
def test_pages_not_scanned_have_their_length_and_empty_lists(data, outcome):
    page = linzor.scan(data)
    assert page["outcome"] == outcome
    assert page["length"] == len(data)
    assert page["file"] == ""
    assert page["links"] == page["images"] == page["css"] == page["scripts"] == []
    assert page["script_tags"] is False


def test_bytes_that_are_not_utf8_come_back_exactly():
    data = b'<a href="\xe4.html">x</a><img src="\xc3\xa4.png"><a href="\xed\xa0\x80">'
    page = linzor.scan(data, b"n\xff.html")
    targets = [t["target"] for t in page["links"] + page["images"]]
    assert [t.encode("utf-8", "surrogateescape") for t in targets] == [
        b"\xe4.html", b"\xed\xa0\x80", b"\xc3\xa4.png"]
    assert targets[2] == "\u00e4.png"  # valid UTF-8 is plain text
    assert page["file"].encode("utf-8", "surrogateescape") == b"n\xff.html"


def test_bytes_like_objects_and_str_give_the_same_findings():
    expected = linzor.scan(PAGE, "p")
    assert linzor.scan(bytearray(PAGE), "p") == expected
    assert linzor.scan(memoryview(PAGE), "p") == expected
    assert linzor.scan(PAGE.decode("utf-8", "surrogateescape"), "p") == expected
    assert linzor.scan(b"<a href=\xe4>") == linzor.scan("<a href=\udce4>")


@pytest.mark.parametrize("call", [
    lambda: linzor.scan(None),
    lambda: linzor.scan(42),
    lambda: linzor.scan([b"<a>"]),
    lambda: linzor.scan(b"<a>", 3),
    lambda: linzor.report(b"<a>", None),
    lambda: linzor.scan_file(None),
    lambda: linzor.scan_file(3.5),
])
def test_input_of_the_wrong_type_is_a_type_error(call):
    with pytest.raises(TypeError):
        call()


def test_a_str_that_has_no_bytes_is_refused():
    # Only U+DC80..U+DCFF stand for bytes; any other lone surrogate names none.
    with pytest.raises(UnicodeEncodeError):
        linzor.scan("<a href=\ud800>")


def test_a_memoryview_that_is_not_contiguous_is_refused():
    with pytest.raises(BufferError):
        linzor.scan(memoryview(PAGE)[::2])


def test_a_page_whose_report_is_too_large_raises_and_nothing_is_kept():
    with pytest.raises(linzor.ReportTooLargeError, match="64 MiB"):
        linzor.scan(HUGE_REPORT_PAGE, "big.html")
    with pytest.raises(ValueError):
        linzor.report(HUGE_REPORT_PAGE, "big.html")


def test_the_report_is_the_commands_byte_for_byte(command, tmp_path):
    data = PAGE + b"\r\n\t<a href=\"\xe4\">" + b"x" * 5000
    path = write(str(tmp_path / "a page.html"), data)
    rc, out = run_command(command, path)
    assert rc == 0
    assert linzor.report(data, path) == out
    assert linzor.report(data, path.encode()) == out


def test_the_report_of_a_page_not_scanned(command, tmp_path):
    for name, data in [("empty.html", b""), ("long.html", b"x" * (linzor.MAX_SCANNED_BYTES + 1))]:
        path = write(str(tmp_path / name), data)
        assert linzor.report(data, path) == run_command(command, path)[1]


def test_scan_file_reads_as_the_command_does(tmp_path):
    path = write(str(tmp_path / "p.html"), PAGE)
    page = linzor.scan_file(path)
    assert page == dict(linzor.scan(PAGE, path))
    # Paths as bytes and os.PathLike; a path is taken as it is, blanks around it included.
    assert linzor.scan_file(path.encode())["links"] == page["links"]
    assert linzor.scan_file(pathlib.Path(path))["file"] == path
    assert linzor.scan_file("  " + path + " ")["outcome"] == "not_found"
    for name in (" lead.html", "trail.html "):
        named = write(str(tmp_path / name), PAGE)
        assert linzor.scan_file(named)["outcome"] == "scanned"
        assert [p["outcome"] for p in linzor.scan_files([named], jobs=1)] == ["scanned"]


@pytest.mark.parametrize("make", [
    lambda d: str(d / "missing.html"),
    lambda d: os.path.join(str(d), "no", "such", "folder.html"),
    lambda d: str(d / ".hidden.html"),  # the command passes over hidden files
    lambda d: "  " + str(d) + " ",  # blanks around a folder's path name something else
])
def test_scan_file_of_no_page_is_not_found_without_a_length(tmp_path, make):
    write(str(tmp_path / ".hidden.html"), PAGE)
    page = linzor.scan_file(make(tmp_path))
    assert page["outcome"] == "not_found"
    assert list(page) == [k for k in KEYS if k != "length"]


@pytest.mark.parametrize("given", ["{}", "{}/ blank ", "{}/", "{}/sub.html"])
def test_scan_file_of_a_folder_raises_is_a_directory_error(tmp_path, given):
    # A folder, also one named as a page, is not read as one: open() fails on it too.
    os.makedirs(tmp_path / "sub.html")
    os.makedirs(tmp_path / " blank ")
    path = given.format(tmp_path)
    with pytest.raises(IsADirectoryError) as caught:
        linzor.scan_file(path)
    assert caught.value.errno == errno.EISDIR
    assert caught.value.filename == path


def test_scan_file_refuses_a_path_with_a_nul_byte(tmp_path):
    with pytest.raises(ValueError):
        linzor.scan_file(str(tmp_path) + "/a\0b.html")


def test_scan_file_of_a_page_too_rich_to_report_raises(tmp_path):
    path = write(str(tmp_path / "big.html"), HUGE_REPORT_PAGE)
    with pytest.raises(linzor.ReportTooLargeError, match="big.html"):
        linzor.scan_file(path)
    # A name that is not UTF-8 is told as the texts are, not a decoding error of its own.
    raw = os.fsencode(str(tmp_path)) + b"/big\xff.html"
    write(raw, HUGE_REPORT_PAGE)
    with pytest.raises(linzor.ReportTooLargeError) as caught:
        linzor.scan_file(raw)
    assert "big\udcff.html" in str(caught.value)


def test_scan_file_of_a_page_that_cannot_be_read_raises_permission_error(unreadable_page):
    path, call = unreadable_page
    with pytest.raises(PermissionError, match="closed.html") as caught:
        call(linzor.scan_file, path)
    assert caught.value.errno == errno.EACCES
    assert caught.value.filename == path
    assert caught.value.strerror == os.strerror(errno.EACCES)


def test_threads_scan_at_once_and_agree():
    expected = linzor.scan(PAGE * 1000)
    results = []
    threads = [threading.Thread(target=lambda: results.append(linzor.scan(PAGE * 1000)))
               for _ in range(8)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert results == [expected] * 8


def test_the_functions_say_what_they_do():
    for f, first in [(linzor.scan, "scan(data, name=\"\") -> dict"),
                     (linzor.report, "report(data, name) -> bytes"),
                     (linzor.scan_file, "scan_file(path) -> dict"),
                     (linzor.scan_files, "scan_files(paths, jobs=None")]:
        assert f.__doc__.startswith(first)
    assert "surrogateescape" in linzor.__doc__
    # The stub of the extension, beside it in the package.
    stub = os.path.join(os.path.dirname(linzor.__file__), "_linzor.pyi")
    names = {"scan", "report", "scan_file", "scan_files", "ReportTooLargeError"}
    text = open(stub).read()
    assert all(n in text for n in names)


@pytest.mark.parametrize("base, reference, resolved", [
    ("http://example.org/a/b.html", "c.html", "http://example.org/a/c.html"),
    ("http://example.org/a/b.html", "..\\c.html#top", "http://example.org/c.html#top"),
    ("http://example.org/a/b.html", "http://HOST\\page", "http://host/page"),
    ("http://example.org/", "http://h:80/x", "http://h/x"),
    ("https://example.org/a/b/", "%2E%2e/./x?q", "https://example.org/a/x?q"),
    ("https://example.org/", " \t//other.example/p a\n", "https://other.example/p%20a"),
    ("https://example.org/", "https://b\u00fccher.example/", "https://xn--bcher-kva.example/"),
    ("https://example.org/", "mailto:a@b", "mailto:a@b"),
    ("file:///srv/site/a.html", "../../../etc", "file:///etc"),
    ("http://example.org/", "http://0x7f.1/", "http://127.0.0.1/"),
])
def test_resolve_reads_a_reference_as_a_browser_does(base, reference, resolved):
    assert linzor.resolve(base, reference) == resolved
    # The result is a URL in its one form: resolved again, it stays.
    assert linzor.resolve(resolved, resolved) == resolved


@pytest.mark.parametrize("base, reference", [
    ("a/b.html", "c.html"),  # no absolute base
    ("", "http://example.org/"),
    ("http://example.org/", "http://[zz/"),
    ("http://example.org/", "http://h:99999/"),
    ("http://example.org/", "http://a b/"),
])
def test_resolve_refuses_what_is_no_url(base, reference):
    with pytest.raises(ValueError):
        linzor.resolve(base, reference)


@pytest.mark.parametrize("base, reference", [(b"http://e.org/", "x"), ("http://e.org/", None)])
def test_resolve_takes_only_str(base, reference):
    with pytest.raises(TypeError):
        linzor.resolve(base, reference)
