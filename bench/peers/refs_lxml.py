# The references of one page with lxml's HTML parser.
import sys

from lxml import etree

from common import References, read_page

refs = References()
root = etree.fromstring(read_page(sys.argv[1]), etree.HTMLParser(encoding="latin-1"))
if root is not None:
    for el in root.iter(tag=etree.Element):
        name = el.tag.lower()
        refs.tag(name, {k.lower(): v for k, v in el.attrib.items()})
        if name == "style":
            refs.style_block(el.text or "")
        elif name == "script":
            refs.script_block(el.text or "")
refs.print()
