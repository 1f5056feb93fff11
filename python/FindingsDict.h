#pragma once
// Findings as Python values: the dict of one page, with the keys, in the order, of a page's
// record in linzor-report's JSON form. Texts are str decoded as UTF-8 with "surrogateescape",
// so that text.encode("utf-8", "surrogateescape") gives back the page's exact bytes.
//
// Needs the GIL.

#include <pybind11/pybind11.h>

#include <string_view>

struct Findings;

namespace linzor_python {

// A byte text as str; each byte that is not part of valid UTF-8 becomes U+DC80 + its value.
pybind11::str DecodedText(std::string_view sBytes);

pybind11::dict FindingsDict(const Findings& findings);

} // namespace linzor_python
