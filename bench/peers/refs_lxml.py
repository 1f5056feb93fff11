# The references of one page with lxml's HTML parser.
import sys

from lxml import etree

from common import References, read_page


def references(data):
    """The four lists of the page's bytes, as a plain lxml script extracts them."""
    refs = References()
    root = etree.fromstring(data, etree.HTMLParser(encoding="latin-1"))
    if root is not None:
        for el in root.iter(tag=etree.Element):
            name = el.tag.lower()
            refs.tag(name, {k.lower(): v for k, v in el.attrib.items()})
            if name == "style":
                refs.style_block(el.text or "")
            elif name == "script":
                refs.script_block(el.text or "")
    return refs


if __name__ == "__main__":
    references(read_page(sys.argv[1])).print()
