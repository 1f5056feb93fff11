#pragma once
// The one place where an output form is chosen: the writer of each --format.

#include "check/ProblemWriter.h"
#include "forms/OutputFormat.h"
#include "forms/PageWriter.h"
#include "forms/ReportContext.h"

#include <memory>
#include <string>
#include <vector>

// The writer of the German text form, or of JSON Lines. bForTerminal: the output is a terminal,
// where the names that frame the reports and the reports' texts taken from the page show their
// control bytes escaped (text::EscapeControls); JSON stays as it is. HTML and Markdown write the
// summary in the document that context describes (a page's report stays the text form's).
std::unique_ptr<PageWriter> MakePageWriter(OutputFormat format, bool bForTerminal = false,
                                           const ReportContext& context = {});

// The writer of the site check's problems in the form asked for; bRemote: with the remote check;
// remoteRules: the kinds its options look for besides, each a rule of its own in SARIF; context:
// the run the problems are written for (the roots SARIF names the pages relative to, the
// document HTML and Markdown write them in).
std::unique_ptr<ProblemWriter> MakeProblemWriter(OutputFormat format, bool bRemote = false,
                                                 std::vector<ProblemKind> remoteRules = {},
                                                 const ReportContext& context = {});
