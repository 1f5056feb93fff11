#pragma once
// The three forms of the site check's output, written one problem at a time into a sink.
//
// Text: one line per problem, "PAGE:LINE:COLUMN: MESSAGE", the form editors and CI problem
// matchers read; control characters of names are shown escaped (\033), so one problem stays one
// line. JSON Lines: one object per problem with "page", "line", "column", "target", "path",
// "problem" and, by kind, "fragment", "status" or "reason"; texts that are not UTF-8 as
// {"latin1": ...}, as in the other JSON of the command. SARIF 2.1.0: one log whose run has one
// rule per kind of problem and one result per problem; WriteSarifBegin and WriteSarifEnd go
// around the results, and every result but the first is preceded by a comma (bFirst).

#include "cli/CheckProblem.h"

#include <string_view>

namespace platform {
class ByteSink;
}

enum class CheckFormat { Text, Json, Sarif };

// The kind's name in JSON and SARIF: "missing_file", "missing_fragment", ...
std::string_view ProblemName(ProblemKind kind);

// False when the sink refused the bytes.
bool WriteProblem(CheckFormat format, const CheckProblem& problem, bool bFirst,
                  platform::ByteSink& sink);
bool WriteSarifBegin(platform::ByteSink& sink);
bool WriteSarifEnd(platform::ByteSink& sink);
