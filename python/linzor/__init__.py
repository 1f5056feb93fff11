"""Links, images, style sheets and scripts of HTML pages.

The analysis of linzor-report for Python programs. A page's findings are a dict with the keys, in
the order, of a record of ``linzor-report --format json``::

    {"file": "site/index.html", "outcome": "scanned", "length": 2559,
     "links": [{"target": "about.html", "count": 2}, ...],
     "images": [...], "css": [...],
     "script_tags": True,
     "scripts": [{"source": "js/app.js"}, {"function": "show", "parameters": "id, delay"}]}

"outcome" is "scanned", "not_found", "empty" or "too_large" (over 1 MiB); "length" is absent
when the page was not found. "links", "images" and "css" are ascending by bytes, each target
once with its count; "scripts" are in the order found. Pages not scanned have empty lists.

Every text is a str decoded from the page's bytes as UTF-8 with "surrogateescape": bytes that
are not UTF-8 come back by ``text.encode("utf-8", "surrogateescape")``.

Pages are scanned without the GIL, so threads of Python scan at the same time. The functions
pickle by reference, so they can be handed to multiprocessing and to clusters (Dask) as they
are; so do ReportTooLargeError and the OSErrors of pages that cannot be read.

The types of the findings (PageFindings and the entries' types) are TypedDicts of this package,
for type checkers; the package is typed (PEP 561).
"""

import os
from typing import Iterable, Literal, NotRequired, TypedDict, Union

from linzor import _linzor
from linzor._linzor import MAX_REPORT_BYTES, MAX_SCANNED_BYTES, ReportTooLargeError, \
    ScanFilesIterator, WarcScanIterator

__version__: str = _linzor.__version__

__all__ = [
    "CountedTarget", "MAX_REPORT_BYTES", "MAX_SCANNED_BYTES", "PageData", "PageFindings",
    "ReportTooLargeError", "ScanFilesIterator", "ScriptFunction", "ScriptSource",
    "StrOrBytesPath", "find_pages", "report", "resolve", "scan", "scan_file", "scan_files",
    "scan_warc", "RecordPlace", "WarcScanIterator",
]

StrOrBytesPath = Union[str, bytes, os.PathLike[str], os.PathLike[bytes]]
PageData = Union[bytes, bytearray, memoryview, str]


class CountedTarget(TypedDict):
    """A link target, image source or style-sheet URL, and how often the page names it."""
    target: str
    count: int


class ScriptSource(TypedDict):
    """A script loaded from a file: the src of its tag."""
    source: str


class ScriptFunction(TypedDict):
    """A function the page's scripts define: its name and its parameters as written."""
    function: str
    parameters: str


class RecordPlace(TypedDict):
    """Where a page read from a WARC archive came from: its record's target URI and date, and
    its offset and length in the archive (of the gzip member that holds it)."""
    uri: str
    date: str
    offset: int
    length: int


class PageFindings(TypedDict):
    """The findings of one page: a record of ``linzor-report --format json``."""
    file: str
    outcome: Literal["scanned", "not_found", "empty", "too_large"]
    length: NotRequired[int]
    links: list[CountedTarget]
    images: list[CountedTarget]
    css: list[CountedTarget]
    script_tags: bool
    scripts: list[Union[ScriptSource, ScriptFunction]]
    record: NotRequired[RecordPlace]


def scan(data: PageData, name: Union[str, bytes] = "") -> PageFindings:
    """scan(data, name="") -> dict

    The findings of one page held in memory.

    data: the page's bytes (bytes, bytearray, memoryview) or a str, taken as its UTF-8 encoding
    with "surrogateescape". name: what the record's "file" says (str or bytes).
    A page over 1 MiB is not scanned (outcome "too_large"), an empty one neither ("empty").

    Raises TypeError for data of another type, ReportTooLargeError when the page's report would
    be larger than 64 MiB (only pages built for it come near).
    """
    return _linzor.scan(data, name)


def report(data: PageData, name: Union[str, bytes]) -> bytes:
    """report(data, name) -> bytes

    The German report of one page held in memory, byte for byte what log.txt would hold for a
    file of that content at the path name (the report's "Datei:" line). Lines end in CR LF; the
    length is grouped with the thousands separator of the numeric locale in the environment
    (LC_ALL, LC_NUMERIC, LANG).

    data and name as for scan(). Raises ReportTooLargeError when the report would be larger than
    64 MiB.
    """
    return _linzor.report(data, name)


def scan_file(path: StrOrBytesPath) -> PageFindings:
    """scan_file(path) -> dict

    The findings of the file at path (str, bytes or os.PathLike), read as linzor-report reads
    it: a path naming no regular file gives outcome "not_found" (a folder raises, see below;
    the path is taken as it is, blanks around it included), an empty file "empty", one over
    1 MiB "too_large" without being read.

    Raises the OSError that open() would raise when the path names a file that cannot be read
    (PermissionError, ...) or a folder (IsADirectoryError), with its errno and filename;
    ReportTooLargeError when the page's report would be larger than 64 MiB.
    """
    return _linzor.scan_file(path)


def find_pages(paths: Iterable[StrOrBytesPath], include: Iterable[Union[str, bytes]] = (),
               hidden: bool = False, follow_links: bool = False) -> list[str]:
    """find_pages(paths, include=(), hidden=False, follow_links=False) -> list of str

    The pages linzor-report runs for these paths, in its order: a folder stands for the files
    below it, at every depth, named *.html, *.htm or *.xhtml in any case or matching one of the
    shell patterns of include (on the name alone, any case), sorted by the bytes of their paths;
    any other path is one page as it is. Hidden entries (name beginning with ".") and links to
    folders are passed over unless hidden or follow_links is true.

    Paths are str (decoded with "surrogateescape", like os.fsdecode), to be handed to
    scan_files(). Raises TypeError for one path given alone (a str is no list of paths), OSError
    when a folder cannot be read.
    """
    return _linzor.find_pages(paths, include, hidden, follow_links)


def scan_files(paths: Iterable[StrOrBytesPath], jobs: Union[int, None] = None,
               errors: Literal["raise", "skip"] = "raise") -> ScanFilesIterator:
    """scan_files(paths, jobs=None, errors="raise") -> iterator of dict

    The findings of every file of paths (an iterable of str, bytes or os.PathLike; it may be a
    generator of any length), in the order given, each as scan_file() gives it. The files are
    scanned on jobs threads at once (None: one per core; at most 256); paths are drawn from the
    iterable only as results are taken, so that at most 32 per thread are in line or waiting,
    and the results waiting hold at most about 320 MiB (a page's own may exceed it, alone):
    memory stays bounded however many paths there are and whatever the pages name.

    errors: "raise" raises, when its turn comes, the exception scan_file() raises for that path
    (OSError for a file that cannot be read or a folder, ReportTooLargeError); the iterator goes
    on after it. "skip" leaves such paths out (linzor-report --format json gives a file that
    cannot be read a record of outcome "unreadable").

    Raises TypeError for one path given alone (a str is no list of paths). A Ctrl-C while the
    iterator waits for a page raises KeyboardInterrupt at once. The threads are begun by the
    first next(): in a process forked after that, the iterator raises RuntimeError; begin one
    there instead.
    """
    return _linzor.scan_files(paths, jobs, errors)


def resolve(base: str, reference: str) -> str:
    """resolve(base, reference) -> str

    The URL that reference (a link's text) names on the page at the absolute URL base, as a
    browser resolves it, serialized: scheme and host in lower case, the host in ASCII (IDNA),
    the scheme's default port dropped, "." and ".." segments (also "%2e") resolved, "\\" read as
    "/" in http, https, file and the other special schemes, bytes that may not stand in a part
    percent-encoded, white space around reference and tabs and line breaks in it dropped; the
    fragment kept. linzor-report --check resolves every reference so.

        >>> resolve("http://example.org/a/b.html", "..\\c.html#top")
        'http://example.org/c.html#top'

    Raises ValueError when base is no absolute URL or reference names no URL against it (a bad
    host or port, say), TypeError when either is not a str.
    """
    return _linzor.resolve(base, reference)
def scan_warc(path: StrOrBytesPath, jobs: Union[int, None] = None,
              errors: Literal["raise", "skip"] = "raise") -> WarcScanIterator:
    """scan_warc(path, jobs=None, errors="raise") -> iterator of (str, dict)

    The pages of the WARC archive at path (plain, or gzip members), in the records' order, each
    as (uri, findings): the record's WARC-Target-URI and the page's findings as scan_files()
    gives them, with "record" (uri, date, offset, length) beside them, as linzor-report's JSON
    form has them. A page is a response record whose HTTP payload is HTML, its transfer and
    content encodings undone; other records are left out. Pages are scanned on jobs threads at
    once (None: one per core), in batches of bounded bytes.

    errors: "raise" raises OSError, when its turn comes, for damage in the archive (naming its
    offset), and ReportTooLargeError; the iterator goes on after it. "skip" leaves them out, as
    linzor-report leaves out their records. Raises OSError at once when path cannot be opened.
    """
    return _linzor.scan_warc(path, jobs, errors)
