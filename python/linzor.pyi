"""Links, images, style sheets and scripts of HTML pages (the analysis of linzor-report)."""

import os
from typing import Iterable, Iterator, Literal, NotRequired, TypedDict, Union


StrOrBytesPath = Union[str, bytes, "os.PathLike[str]", "os.PathLike[bytes]"]
PageData = Union[bytes, bytearray, memoryview, str]

MAX_SCANNED_BYTES: int
MAX_REPORT_BYTES: int

class ReportTooLargeError(ValueError):
    """The report of a page would be larger than 64 MiB; it is not made."""

class CountedTarget(TypedDict):
    target: str
    count: int

class ScriptSource(TypedDict):
    source: str

class ScriptFunction(TypedDict):
    function: str
    parameters: str

class PageFindings(TypedDict):
    file: str
    outcome: Literal["scanned", "not_found", "empty", "too_large"]
    length: NotRequired[int]
    links: list[CountedTarget]
    images: list[CountedTarget]
    css: list[CountedTarget]
    script_tags: bool
    scripts: list[Union[ScriptSource, ScriptFunction]]

class ScanFilesIterator(Iterator[PageFindings]):
    def __iter__(self) -> "ScanFilesIterator": ...
    def __next__(self) -> PageFindings: ...

def scan(data: PageData, name: Union[str, bytes] = "") -> PageFindings:
    """The findings of one page held in memory."""

def report(data: PageData, name: Union[str, bytes]) -> bytes:
    """The German report of one page, byte for byte what log.txt would hold."""

def scan_file(path: StrOrBytesPath) -> PageFindings:
    """The findings of the file at path, read as linzor-report reads it."""

def find_pages(
    paths: Iterable[StrOrBytesPath],
    include: Iterable[Union[str, bytes]] = (),
    hidden: bool = False,
    follow_links: bool = False,
) -> list[str]:
    """The pages linzor-report runs for these paths, in its order."""

def scan_files(
    paths: Iterable[StrOrBytesPath],
    jobs: Union[int, None] = None,
    errors: Literal["raise", "skip"] = "raise",
) -> ScanFilesIterator:
    """The findings of every file of paths, in the order given, scanned on all cores."""
