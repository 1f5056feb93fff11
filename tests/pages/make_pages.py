#!/usr/bin/env python3
"""Writes COUNT pages into FOLDER, built at random (seeded, so the same pages every time) from
the pieces the scanners react to: tags with and without the attributes they read, quotes that
close and quotes that never do, STYLE and SCRIPT blocks whole and cut short, comments, mixed
case, line breaks and tabs, bytes that are not UTF-8, and texts repeated so that counts grow.

usage: make_pages.py FOLDER COUNT [SEED]"""

import os
import random
import sys

NAMES = ["a.gif", "A.GIF", "b.png", "index.htm", "Index.HTM", "s.css", "lib.js", "x y.htm",
         "http://example.org/p?q=1#f", "../up.html", "/root.css", "%41.png", "\xe4.gif", ""]
QUOTES = ["'", '"', ""]
BLANKS = [" ", "  ", "\t", "\r\n", "\n", " \r "]


def name(r):
    n = r.choice(NAMES)
    if r.random() < 0.3:
        n = n + str(r.randint(0, 30))
    return n


def value(r):
    q = r.choice(QUOTES)
    v = name(r)
    if q and r.random() < 0.05:
        return q + v  # never closed
    if not q:
        v = v.replace(" ", "")
    return q + v + q


def blank(r):
    return r.choice(BLANKS)


def attr(r, names):
    a = r.choice(names)
    if r.random() < 0.5:
        a = a.lower()
    eq = r.choice(["=", " = ", "= ", " ="])
    if r.random() < 0.03:
        return blank(r) + a
    return blank(r) + a + eq + value(r)


def style_decls(r):
    parts = []
    for _ in range(r.randint(0, 4)):
        u = r.choice(["url", "URL", "Url"])
        parts.append(r.choice(["background", "color", "background-image", "list-style"]) +
                     r.choice([":", ": ", ""]) +
                     r.choice([u + "(" + value(r) + ")", "red", u + "( " + name(r) + " )",
                               u + "(" + name(r) + ")no-repeat", u + "()", ""]))
    return r.choice([";", "; ", ";;"]).join(parts)


def tag(r):
    kind = r.random()
    if kind < 0.25:
        t = r.choice(["A", "a", "LINK", "link", "AREA", "BASE", "ABBR"])
        s = t + "".join(attr(r, ["HREF", "TARGET", "BACKGROUND", "NAME", "REL"])
                        for _ in range(r.randint(0, 3)))
    elif kind < 0.45:
        t = r.choice(["IMG", "img", "INPUT", "input", "BODY", "TD"])
        s = t + "".join(attr(r, ["SRC", "SRCSET", "BACKGROUND", "ALT", "WIDTH"])
                        for _ in range(r.randint(0, 3)))
    elif kind < 0.55:
        q = r.choice(["'", '"'])
        s = r.choice(["P", "DIV", "A HREF=" + value(r), "SPAN"]) + blank(r) + \
            r.choice(["STYLE", "style"]) + "=" + q + style_decls(r) + \
            (q if r.random() < 0.95 else "")
    elif kind < 0.65:
        s = "/" + r.choice(["A", "P", "DIV", "STYLE", "SCRIPT"])
    elif kind < 0.72:
        return "<!-- " + tag(r) + " -->"
    elif kind < 0.82:
        return style_block(r)
    elif kind < 0.92:
        return script_block(r)
    else:
        s = r.choice(["", " ", "BR", "HR /", "META CHARSET=UTF-8"])
    return "<" + r.choice(["", " "]) + s + r.choice(["", " "]) + ">"


def style_block(r):
    body = []
    for _ in range(r.randint(0, 5)):
        c = r.random()
        if c < 0.4:
            body.append(r.choice(["body", "p", "h1", "@media screen {p"]) + " {" +
                        style_decls(r) + r.choice(["}", "} }", ""]))
        elif c < 0.8:
            body.append(r.choice(["@import", "@IMPORT", "@import  "]) + r.choice([" ", ""]) +
                        r.choice(["url(" + value(r) + ")", "URL (" + name(r) + ")",
                                  "'" + name(r) + "'", "url(", "url()"]) + ";")
        else:
            body.append("<!-- " + r.choice(["x", "}", "{", ")"]) + " -->")
    close = r.choice(["</STYLE>", "</style>", "</Style>", "</ STYLE>", ""])
    return "<" + r.choice(["STYLE", "style", "style type='text/css'"]) + ">" + \
        blank(r).join(body) + close


def script_block(r):
    body = []
    for _ in range(r.randint(0, 5)):
        fn = r.choice(["function", "FUNCTION", "Function"])
        nm = r.choice(["init", "add", "a.b", "f", "x" * r.choice([79, 80, 81]), "", "g h"])
        params = r.choice(["", "a, b", " a ", "p" * r.choice([80, 81]), "x"])
        body.append(r.choice([
            fn + " " + nm + "(" + params + ") { return 1; }",
            fn + " " + nm + " (" + params + ") {",
            "var v = function(a) { return a; };",
            "// this function is called later",
            fn + " " + nm + "();",
            "}",
        ]))
    close = r.choice(["</SCRIPT>", "</script>", "</ SCRIPT>", ""])
    t = r.choice(["SCRIPT", "script", "NOSCRIPT", "SCRIPT SRC=" + value(r),
                  "script type='text/javascript' src=" + value(r)])
    return "<" + t + ">" + blank(r).join(body) + close


# The pieces the scanners search for, to be strung together at random: short pages dense with
# blocks that close late or never, rules that share one far "}", and values that run to a far
# quote or parenthesis.
TOKENS = ["<STYLE>", "</STYLE>", "<style a>", "{", "}", "url(", "URL(", ")", "@import ", " url(",
          "@import url(", "a:", "background:", ";", "x", "y.gif", " ", "'", '"', "<SCRIPT>",
          "</SCRIPT>", "<SCRIPT SRC=", "function ", "FUNCTION f", "(", "<A HREF=", "<IMG SRC=",
          "<P STYLE=", " BACKGROUND=", "=", ">", "<", "/", "<!--", "-->", "\r\n", "\t"]


def token_soup(r):
    return "".join(r.choice(TOKENS) for _ in range(r.choice([5, 20, 60, 200])))


def page(r):
    if r.random() < 0.3:
        return token_soup(r)
    pieces = []
    size = r.choice([1, 5, 20, 100, 400])
    for _ in range(size):
        c = r.random()
        if c < 0.7:
            pieces.append(tag(r))
        elif c < 0.9:
            pieces.append(r.choice(["text", "\xe4\xf6\xfc", "\xff\xfe", "a < b", "x > y", "&amp;",
                                    " ", "\r\n"]))
        else:
            pieces.append(r.choice(["<", ">", "{", "}", "(", ")", "'", '"']))
    return "".join(pieces)


def main():
    folder, count = sys.argv[1], int(sys.argv[2])
    r = random.Random(int(sys.argv[3]) if len(sys.argv) > 3 else 1)
    os.makedirs(folder, exist_ok=True)
    for i in range(count):
        with open(os.path.join(folder, "page%05d.html" % i), "wb") as f:
            # Latin-1 keeps every code 0..255 a single byte, as the scanners see them.
            f.write(page(r).encode("latin-1"))


if __name__ == "__main__":
    main()
