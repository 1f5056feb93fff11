#pragma once
// The JSON Lines form of linzor-report built as whole documents by the JSON library: one object
// per line, for a page. linzor-report writes pages through
// JsonPageWriter, which streams the same bytes; this form is what it is checked against.
//
// A text taken from a page or a path appears as a JSON string when its bytes are valid UTF-8.
// Otherwise it appears as the object {"latin1": S}, where S has one character for each byte,
// U+0000 to U+00FF with the byte's value: the exact bytes come back by encoding S as
// ISO 8859-1 (Latin-1).

#include "analysis/Findings.h"

#include <string>

// Appends the page's object and a line end: "file", "outcome" ("scanned", "not_found", "empty",
// "too_large"), "length" (absent when not found), "links", "images", "css" (arrays of
// {"target", "count"} in the report's order), "script_tags", "scripts" (array in the order
// found of {"source"} or {"function", "parameters"}).
void AppendPageJson(const Findings& findings, std::string& sOut);
