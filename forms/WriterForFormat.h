#pragma once
// The one place where an output form is chosen: the writer of each --format.

#include "check/ProblemWriter.h"
#include "forms/OutputFormat.h"
#include "forms/PageWriter.h"

#include <memory>
#include <string>
#include <vector>

// The writer of the German text form, or of JSON Lines. bForTerminal: the output is a terminal,
// where the names that frame the reports and the reports' texts taken from the page show their
// control bytes escaped (text::EscapeControls); JSON stays as it is.
std::unique_ptr<PageWriter> MakePageWriter(OutputFormat format, bool bForTerminal = false);

// The writer of the site check's problems in the form asked for; bRemote: with the remote check;
// remoteRules: the kinds its options look for besides, each a rule of its own in SARIF; roots:
// the check's roots, that SARIF gives the pages' locations relative to.
std::unique_ptr<ProblemWriter> MakeProblemWriter(OutputFormat format, bool bRemote = false,
                                                 std::vector<ProblemKind> remoteRules = {},
                                                 const std::vector<std::string>& roots = {});
