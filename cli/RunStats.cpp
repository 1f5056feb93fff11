/*
 * Builds the one-line JSON object of a run's totals by appending to a single string, with the
 * check and remote groups only when the run had them.
 */
#include "cli/RunStats.h"

#include "forms/CheckWriters.h"

namespace {

void Add(std::string& s, std::string_view sKey, uint64_t n)
{
    // A string longer than its opening brace already holds a member, so only the first goes
    // without a comma.
    if (s.size() > 1)
        s += ',';
    s += '"';
    // Keys go in unescaped, so they must need no JSON escaping.
    s += sKey;
    s += "\":";
    s += std::to_string(n);
}

void Add(std::string& s, std::string_view sKey, int64_t n)
{
    // The cast picks the unsigned overload; a negative count such as -3 is written as 0.
    Add(s, sKey, static_cast<uint64_t>(n < 0 ? 0 : n));
}

} // namespace

std::string StatsJson(const RunTotals& totals)
{
    std::string s = "{";
    Add(s, "pages", totals.nPages);
    Add(s, "pages_done", totals.counts.nPagesDone);
    Add(s, "pages_not_read", totals.nPagesNotRead);
    Add(s, "bytes", totals.counts.nBytes);
    if (const std::optional<SiteCheck::Totals>& check = totals.check) {
        Add(s, "pages_checked", check->nPages);
        Add(s, "style_sheets", check->nSheets);
        Add(s, "references", check->nReferences);
        Add(s, "references_excluded", check->nExcluded);
        Add(s, "references_other_scheme", check->nSkipped);
        Add(s, "references_remote", check->nRemote);
        Add(s, "pages_not_checked", check->nNotChecked);
        Add(s, "fragments_not_checked", check->nFragmentsNotChecked);
        // The nested object starts its own string, so the comma rule begins afresh.
        std::string sProblems = "{";
        for (int i = 0; i < kProblemKinds; ++i)
            Add(sProblems, ProblemName(static_cast<ProblemKind>(i)), check->problems[i]);
        s += ",\"problems\":" + sProblems + "}";
    }
    if (totals.bRemote) {
        Add(s, "urls_asked", totals.counts.nUrlsAsked);
        Add(s, "urls_answered", totals.counts.nUrlsAnswered);
    }
    return s + "}\n";
}
