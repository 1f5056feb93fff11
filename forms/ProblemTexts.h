#pragma once
// The German words of the site check's problems for the forms that show them in columns (HTML,
// Markdown): the kind's short name, and what the problem says beyond the target, as raw text
// (the form escapes it).

#include "check/CheckProblem.h"

#include <string>
#include <string_view>

// "Ziel fehlt", "Anker fehlt", ...
std::string_view ProblemTitle(ProblemKind kind);

// "gesucht: PATH", "kein Element "ID" in PATH", "Status 404: URL", ...
std::string ProblemDetail(const CheckProblem& problem);

// A finding of the remote check.
bool IsRemoteKind(ProblemKind kind);
