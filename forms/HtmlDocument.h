#pragma once
// The frame of the HTML reports: one self-contained UTF-8 page in German, its style sheet and
// its one script inline, a Content-Security-Policy that lets nothing load and runs only these
// two, named by their SHA-256; the charts' bars drawn as inline SVG. The script only sorts the
// tables by a column (a click on its head) and filters their rows (a search field it adds);
// without it the page shows all the same.

#include <cstdint>
#include <string>
#include <string_view>

// From the doctype to the opening of the body, with sTitle (plain text) as title and heading.
void AppendHtmlHead(std::string& sOut, std::string_view sTitle);
// The script and the end of the page.
void AppendHtmlEnd(std::string& sOut);

// The policy of the page's meta element.
const std::string& HtmlContentPolicy();

// A horizontal bar for n of nMax, as an SVG element as wide as its column.
void AppendBar(std::string& sOut, int64_t n, int64_t nMax);

// A number in a cell that sorts by it: <td class="n">N</td>.
void AppendNumberCell(std::string& sOut, int64_t n);
