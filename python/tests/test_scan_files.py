"""linzor.scan_files: the order given whatever order pages finish in, paths drawn lazily so
that any number runs in bounded memory, and its errors."""

import errno
import os
import pathlib
import threading

import pytest

import linzor
from conftest import HUGE_REPORT_PAGE, scanned_list, write


@pytest.fixture
def pages(tmp_path):
    paths = []
    for i in range(200):
        # Large and small pages mixed, so that later ones often finish first.
        body = b'<a href="%d.html">' % i * (2000 if i % 10 == 0 else 1)
        paths.append(write(str(tmp_path / ("p%03d.html" % i)), body))
    return paths


@pytest.mark.parametrize("jobs", [None, 1, 3, 64, 10_000, 2**80])
def test_findings_come_in_the_order_given(pages, jobs):
    order = pages[::-1] + pages[:5]
    found = list(linzor.scan_files(order, jobs=jobs))
    assert [p["file"] for p in found] == order
    assert found == [linzor.scan_file(p) for p in order]


def test_paths_of_every_kind_and_pages_not_found(pages, tmp_path):
    paths = [pages[0], pages[1].encode(), pathlib.Path(pages[2]), str(tmp_path / "gone.html")]
    found = list(linzor.scan_files(iter(paths), jobs=2))
    assert [p["outcome"] for p in found] == ["scanned"] * 3 + ["not_found"]
    assert found[2]["file"] == pages[2]
    assert list(linzor.scan_files([])) == []


@pytest.mark.parametrize("jobs", [1, 4])
def test_paths_are_drawn_only_as_results_are_taken(pages, jobs):
    drawn = 0

    def source():
        nonlocal drawn
        while True:  # endless: only a lazy reader can finish
            drawn += 1
            yield pages[drawn % len(pages)]

    taken = 0
    for _ in linzor.scan_files(source(), jobs=jobs):
        taken += 1
        assert drawn - taken <= 32 * jobs
        if taken == 500:
            break


def test_an_iterator_left_early_ends_its_workers(pages):
    it = linzor.scan_files(pages, jobs=4)
    assert next(it)["file"] == pages[0]
    del it  # must neither hang nor crash


def test_one_iterator_shared_by_threads_never_breaks(pages):
    it = linzor.scan_files(pages * 5, jobs=4)
    got, refused = [], []

    def take():
        while True:
            try:
                got.append(next(it)["file"])
            except StopIteration:
                return
            except ValueError:
                refused.append(1)  # another thread was inside next() just then

    threads = [threading.Thread(target=take) for _ in range(6)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    # Every result was handed out once; a refused call loses none.
    assert sorted(got) == sorted(pages * 5)


def test_a_failing_source_raises_its_own_error(pages):
    def source():
        yield pages[0]
        raise RuntimeError("source broken")

    with pytest.raises(RuntimeError, match="source broken"):
        list(linzor.scan_files(source()))


def test_a_page_too_rich_to_report_raises_in_its_turn_or_is_skipped(pages, tmp_path):
    big = write(str(tmp_path / "big.html"), HUGE_REPORT_PAGE)
    it = linzor.scan_files([pages[0], big, pages[1]], jobs=2)
    assert next(it)["file"] == pages[0]
    with pytest.raises(linzor.ReportTooLargeError, match="big.html"):
        next(it)
    assert next(it)["file"] == pages[1]  # the iterator goes on after an error
    skipped = list(linzor.scan_files([pages[0], big, pages[1]], errors="skip"))
    assert [p["file"] for p in skipped] == [pages[0], pages[1]]


@pytest.mark.parametrize("kwargs, error", [
    ({"jobs": 0}, ValueError),
    ({"jobs": -2}, ValueError),
    ({"jobs": -2**80}, ValueError),
    ({"jobs": "2"}, TypeError),
    ({"jobs": True}, TypeError),
    ({"errors": "ignore"}, ValueError),
])
def test_wrong_arguments_are_refused_before_any_scan(pages, kwargs, error):
    with pytest.raises(error):
        linzor.scan_files(pages, **kwargs)


@pytest.mark.parametrize("one", ["one/path.html", b"one/path.html",
                                 pathlib.Path("one/path.html")])
def test_one_path_alone_is_refused_with_a_hint(one):
    # A str would otherwise be scanned letter by letter, each letter a page not found.
    with pytest.raises(TypeError, match=r"not one path .*one/path\.html.*\[path\]"):
        linzor.scan_files(one)
    with pytest.raises(TypeError, match="not one path"):
        linzor.find_pages(one)


def test_a_folder_raises_in_its_turn_or_is_skipped(pages, tmp_path):
    folder = str(tmp_path / "sub")
    os.makedirs(folder)
    it = linzor.scan_files([pages[0], folder, pages[1]], jobs=2)
    assert next(it)["file"] == pages[0]
    with pytest.raises(IsADirectoryError) as caught:
        next(it)
    assert caught.value.errno == errno.EISDIR and caught.value.filename == folder
    assert next(it)["file"] == pages[1]
    skipped = list(linzor.scan_files([folder, pages[0], folder], errors="skip"))
    assert [p["file"] for p in skipped] == [pages[0]]


def test_a_page_that_cannot_be_read_raises_permission_error_or_is_skipped(pages,
                                                                          unreadable_page):
    closed, call = unreadable_page
    with pytest.raises(PermissionError) as caught:
        call(scanned_list, [pages[0], closed, pages[1]])
    assert caught.value.errno == errno.EACCES and caught.value.filename == closed
    skipped = call(scanned_list, [pages[0], closed, pages[1]], errors="skip")
    assert [p["file"] for p in skipped] == [pages[0], pages[1]]


def test_wrong_paths_are_refused(pages):
    with pytest.raises(TypeError):
        linzor.scan_files(42)
    with pytest.raises(TypeError):
        list(linzor.scan_files([pages[0], 42]))
    with pytest.raises(ValueError):
        list(linzor.scan_files(["a\0b"]))


def test_find_pages_walks_folders_as_the_command_does(tmp_path):
    for name in ["b.HTM", "a.html", "sub/c.xhtml", "x.php", "notes.txt", ".hidden/d.html",
                 ".e.html"]:
        write(str(tmp_path / name), b"<a>")
    root = str(tmp_path)
    assert linzor.find_pages([root]) == [root + "/a.html", root + "/b.HTM", root + "/sub/c.xhtml"]
    assert linzor.find_pages([root + "/"], include=["*.PHP"])[-1] == root + "/x.php"
    hidden = linzor.find_pages([root], hidden=True)
    assert root + "/.hidden/d.html" in hidden and root + "/.e.html" in hidden
    # A path that is no folder is one page as it is, found or not.
    assert linzor.find_pages(["nothing.html", root + "/x.php"]) == \
        ["nothing.html", root + "/x.php"]
    with pytest.raises(TypeError):
        linzor.find_pages(root)
    with pytest.raises(ValueError):
        linzor.find_pages([root], include=[""])
