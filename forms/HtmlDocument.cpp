/*
 * Appends the opening and the end of an HTML report page, and the bars and number cells of its
 * tables, to a string the caller owns. The style sheet and script are constants used twice, hashed
 * into the policy and copied into the page, and the two uses must agree byte for byte. A page is
 * built in order: head, the caller's content, end. The script then finds its tables by their class
 * names.
 */
#include "forms/HtmlDocument.h"

#include "forms/HtmlText.h"
#include "text/Sha256.h"

#include <algorithm>

namespace {

// The line end after the opening parenthesis belongs to the string and so to the hash. Being raw,
// the literal hands \25B2 to CSS as a CSS escape. order:-1 shows the overview above its siblings
// even where it comes after them in the page.
constexpr std::string_view kStyle = R"(
body{font:15px/1.45 system-ui,sans-serif;margin:1.5em auto;max-width:72em;padding:0 1em;color:#1b1b1b;background:#fff}
h1{font-size:1.5em}h2{font-size:1.25em;margin-top:2em}h3{font-size:1.05em;margin-top:1.5em}
table{border-collapse:collapse;margin:.5em 0;width:100%}
th,td{text-align:left;padding:.15em .5em;border-bottom:1px solid #ddd;vertical-align:top}
td.t{overflow-wrap:anywhere;font-family:ui-monospace,monospace;font-size:.92em}
td.n,th.n{text-align:right;font-variant-numeric:tabular-nums;white-space:nowrap}
tr.g th{background:#f1f3f6;border-top:2px solid #c8ced8}
table.problems,table.targets{table-layout:fixed}
table.problems th:nth-child(-n+2){width:4.5em}
table.problems th:nth-child(4){width:10em}
table.targets th:nth-child(-n+2){width:6em}
td.bar{width:30%}
svg.bar{display:block;width:100%;height:.9em}
svg.bar rect{fill:#3b6fb6}
.check{display:flex;flex-direction:column}
.check .overview{order:-1}
.note{background:#fff6d6;border-left:4px solid #d9a400;padding:.4em .8em}
th.sort{cursor:pointer}
th[aria-sort=ascending]::after{content:" \25B2"}
th[aria-sort=descending]::after{content:" \25BC"}
input[type=search]{margin:.5em 0;padding:.2em .4em;width:20em;max-width:100%}
code{font-family:ui-monospace,monospace}
)";

// Each column keeps its own direction, flipped before sorting, so the first click sorts
// descending. Every table body is sorted by itself; its "g" rows are not moved and the others are
// appended after them, so a group's head stays on top. A head cell of class "n" makes its column
// compare as numbers. In the filter, a match in a group's head shows the whole group, a group
// without a match is hidden, and an empty query shows everything.
constexpr std::string_view kScript = R"(
"use strict";
(function () {
  var each = function (list, fn) { Array.prototype.forEach.call(list, fn); };
  var key = function (cell, numeric) {
    if (!cell) return numeric ? 0 : "";
    return numeric ? Number(cell.textContent) : cell.textContent;
  };
  each(document.querySelectorAll("table.sortable"), function (table) {
    if (!table.tHead) return;
    each(table.tHead.rows[0].cells, function (th, col) {
      var down = false;
      var sort = function () {
        var numeric = th.classList.contains("n");
        down = !down;
        each(table.tBodies, function (body) {
          var rows = Array.prototype.filter.call(body.rows, function (r) {
            return !r.classList.contains("g");
          });
          rows.sort(function (a, b) {
            var x = key(a.cells[col], numeric), y = key(b.cells[col], numeric);
            var d = x < y ? -1 : x > y ? 1 : 0;
            return down ? -d : d;
          });
          rows.forEach(function (r) { body.appendChild(r); });
        });
        each(table.tHead.rows[0].cells, function (c) { c.removeAttribute("aria-sort"); });
        th.setAttribute("aria-sort", down ? "descending" : "ascending");
      };
      th.tabIndex = 0;
      th.classList.add("sort");
      th.addEventListener("click", sort);
      th.addEventListener("keydown", function (e) { if (e.key === "Enter") sort(); });
    });
  });
  each(document.querySelectorAll("table.filter"), function (table) {
    var input = document.createElement("input");
    input.type = "search";
    input.placeholder = "Zeilen filtern …";
    input.setAttribute("aria-label", "Zeilen filtern");
    table.parentNode.insertBefore(input, table);
    input.addEventListener("input", function () {
      var q = input.value.toLowerCase();
      each(table.tBodies, function (body) {
        var head = body.rows.length && body.rows[0].classList.contains("g") ? body.rows[0] : null;
        var inHead = head !== null && head.textContent.toLowerCase().indexOf(q) >= 0;
        var any = false;
        each(body.rows, function (r) {
          if (r === head) return;
          var show = inHead || r.textContent.toLowerCase().indexOf(q) >= 0;
          r.hidden = !show;
          any = any || show;
        });
        body.hidden = !any;
      });
    });
  });
})();
)";

} // namespace

// Built once, on the first call; the reference stays valid until the program ends. base-uri and
// form-action are named because default-src does not cover them.
const std::string& HtmlContentPolicy()
{
    static const std::string sPolicy = "default-src 'none'; style-src 'sha256-"
        + text::Sha256Base64(kStyle) + "'; script-src 'sha256-" + text::Sha256Base64(kScript)
        + "'; base-uri 'none'; form-action 'none'";
    return sPolicy;
}

void AppendHtmlHead(std::string& sOut, std::string_view sTitle)
{
    sOut += "<!DOCTYPE html>\n<html lang=\"de\">\n<head>\n<meta charset=\"utf-8\">\n"
            "<meta http-equiv=\"Content-Security-Policy\" content=\"";
    // The policy can stand in the double-quoted attribute as it is, since it contains only single
    // quotes. It has to come before the style element, because a policy in a meta element does not
    // govern what precedes it.
    sOut += HtmlContentPolicy();
    sOut += "\">\n<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
            "<meta name=\"generator\" content=\"linzor-report\">\n<title>";
    AppendHtmlText(sOut, sTitle);
    sOut += "</title>\n<style>";
    // Nothing may be added between the tags and the constant: the browser hashes the element's
    // exact content, and one more line end would disable the style sheet.
    sOut += kStyle;
    sOut += "</style>\n</head>\n<body>\n<h1>";
    AppendHtmlText(sOut, sTitle);
    sOut += "</h1>\n";
}

void AppendHtmlEnd(std::string& sOut)
{
    // At the end of the body the tables are already parsed, so the script can look them up at
    // once.
    sOut += "<script>";
    sOut += kScript;
    sOut += "</script>\n</body>\n</html>\n";
}

void AppendBar(std::string& sOut, int64_t n, int64_t nMax)
{
    // Tenths of a percent of the column; a bar of anything at all is seen.
    int64_t nWidth = 0;
    // With nMax 0 there is no division and the bar stays empty. Otherwise 1 of 3 gives 333, and 1
    // of 1000 gives 1, raised to 5. The result is not capped, so n should not exceed nMax.
    if (n > 0 && nMax > 0)
        nWidth = std::max<int64_t>(
            5, static_cast<int64_t>(static_cast<double>(n) / static_cast<double>(nMax) * 1000));
    // The width is an SVG attribute; the page's policy would block a style attribute.
    sOut += "<svg class=\"bar\" viewBox=\"0 0 1000 10\" preserveAspectRatio=\"none\" "
            "aria-hidden=\"true\"><rect width=\"";
    sOut += std::to_string(nWidth);
    sOut += "\" height=\"10\"/></svg>";
}

// Plain digits without grouping, because the script passes the cell's text to Number, which would
// read "1.000" as 1.
void AppendNumberCell(std::string& sOut, int64_t n)
{
    sOut += "<td class=\"n\">";
    sOut += std::to_string(n);
    sOut += "</td>";
}
