# The references of one page with Python's html.parser.
import sys
from html.parser import HTMLParser

from common import References, read_page


class Collector(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=False)
        self.refs = References()
        self.block = None
        self.text = []

    def handle_starttag(self, tag, attrs):
        self.refs.tag(tag, {k: v for k, v in attrs if v is not None})
        if tag in ("style", "script"):
            self.block, self.text = tag, []

    def handle_data(self, data):
        if self.block:
            self.text.append(data)

    def handle_endtag(self, tag):
        if tag == self.block:
            text = "".join(self.text)
            if tag == "style":
                self.refs.style_block(text)
            else:
                self.refs.script_block(text)
            self.block = None


parser = Collector()
parser.feed(read_page(sys.argv[1]).decode("latin-1"))
parser.close()
parser.refs.print()
