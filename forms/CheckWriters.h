#pragma once
// The three forms of the site check's output, written one problem at a time into a sink.
//
// Text: one line per problem, "PAGE:LINE:COLUMN: MESSAGE", the form editors and CI problem
// matchers read; control characters of names are shown escaped (\033), so one problem stays one
// line. JSON Lines: one object per problem with "page", "line", "column", "target", "path",
// "problem" and, by kind, "fragment", "status", "reason", "final" or "https"; texts that are not
// UTF-8 as {"latin1": ...}, as in the other JSON of the command. SARIF 2.1.0: one log whose run has
// one rule per kind of problem and one result per problem.

#include "check/ProblemWriter.h"
#include "forms/SarifLocations.h"

#include <string>
#include <string_view>
#include <vector>

// The kind's name in JSON and SARIF: "missing_file", "missing_fragment", ...
std::string_view ProblemName(ProblemKind kind);

class TextProblemWriter final : public ProblemWriter
{
public:
    bool Begin(platform::ByteSink&) const override { return true; }
    bool Problem(const CheckProblem& problem, platform::ByteSink& sink) const override;
    bool End(platform::ByteSink&) const override { return true; }
};

class JsonProblemWriter final : public ProblemWriter
{
public:
    bool Begin(platform::ByteSink&) const override { return true; }
    bool Problem(const CheckProblem& problem, platform::ByteSink& sink) const override;
    bool End(platform::ByteSink&) const override { return true; }
};

// Each result after a comma and a line end: the first one's comma goes. bRemote: the remote
// check runs, and the rules of what only it finds are listed too; remoteRules: the rules of
// what its options look for besides (remote_redirect, remote_insecure), listed after those.
// roots: the check's roots, that the pages' locations are given relative to (SarifLocations).
class SarifProblemWriter final : public ProblemWriter
{
public:
    explicit SarifProblemWriter(bool bRemote = false, std::vector<ProblemKind> remoteRules = {},
                                const std::vector<std::string>& roots = {});
    bool Begin(platform::ByteSink& sink) const override;
    bool Problem(const CheckProblem& problem, platform::ByteSink& sink) const override;
    bool End(platform::ByteSink& sink) const override;
    size_t SeparatorBytes() const override { return 1; }

private:
    bool mRemote;
    std::vector<ProblemKind> mRemoteRules;
    SarifLocations mLocations;
};
