#pragma once
// What the forms need to know of the whole run. Those that are one document for it (HTML,
// Markdown): where the report goes, so that its links to the pages' files lead there from it,
// and which parts the document holds, so that the check's part opens it and the summary's part
// closes it when both run. SARIF: the roots of the check, that it names the pages relative to.

#include <string>
#include <vector>

struct ReportContext
{
    // Absolute: the folder of the report's file (the current folder for standard output), and
    // the current folder, which the pages' relative paths start from.
    std::string sReportFolder;
    std::string sCurrentFolder;
    bool bCheck = false; // the site check's problems come first
    bool bSummary = false; // the summary comes last
    std::vector<std::string> roots; // the check's roots as the command line names them
};
