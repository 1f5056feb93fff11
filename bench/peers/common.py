# What the peer scripts collect, as the report lists it: link targets, image sources and
# style-sheet URLs counted, script sources and function definitions in the order found.
import re
import sys
from collections import Counter

URL = re.compile(r"url\(\s*['\"]?([^'\")]*)", re.I)
IMPORT = re.compile(r"@import\s+(?:url\(\s*)?['\"]?([^'\");\s]+)", re.I)
FUNCTION = re.compile(r"function\s+([A-Za-z_$][\w$]*)\s*\(([^)]*)\)")


class References:
    def __init__(self):
        self.links = Counter()
        self.images = Counter()
        self.css = Counter()
        self.scripts = []

    def tag(self, name, attrs):
        """One start tag: name lower-case, attrs a dict of lower-case names."""
        if attrs.get("href"):
            self.links[attrs["href"]] += 1
        elif name == "img" and attrs.get("src"):
            self.images[attrs["src"]] += 1
        elif attrs.get("background"):
            self.images[attrs["background"]] += 1
        if attrs.get("style"):
            self.css.update(URL.findall(attrs["style"]))
        if name == "script" and attrs.get("src"):
            self.scripts.append("-> " + attrs["src"])

    def style_block(self, text):
        self.css.update(IMPORT.findall(text))
        self.css.update(URL.findall(text))

    def script_block(self, text):
        for name, params in FUNCTION.findall(text):
            self.scripts.append("function %s(%s)" % (name, params))

    def print(self):
        out = []
        for title, counts in (("Links", self.links), ("Bilder", self.images), ("CSS", self.css)):
            out.append("%s: %d" % (title, len(counts)))
            out.extend("%dx %s" % (n, k) for k, n in sorted(counts.items()))
        out.append("Java - SCRIPT: %d" % len(self.scripts))
        out.extend(self.scripts)
        sys.stdout.write("\n".join(out) + "\n")


def read_page(path):
    # One byte, one character, as Linzor reads a page.
    with open(path, "rb") as f:
        return f.read()
