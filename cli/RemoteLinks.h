#pragma once
// The remote check as the site check runs it today: the http and https targets of each page's
// findings are gathered, asked for once all pages have run, and their problems written in the
// check's text or JSON form.

#include "analysis/Findings.h"
#include "cli/CheckProblem.h"
#include "cli/RemoteCheck.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct ReportOptions;
namespace platform {
class ByteSink;
}

// The absolute http or https URL that a target names, its fragment kept: ASCII white space
// and one pair of matching quotes around it removed, tabs and line ends in it dropped, and
// spaces, control bytes and bytes above 0x7F after the host written as %XX, as a browser asks
// for them. Nothing for any other target (relative, "//host/...", another scheme).
std::optional<std::string> RemoteUrlOf(std::string_view sTarget);

// Appends the http and https targets of the page's links, images, style sheets and script
// sources, in this order and each text once.
void CollectRemoteTargets(const Findings& findings, std::vector<std::string>& targets);

// Adds the page's targets (from CollectRemoteTargets) to the check, with no position yet.
void AddRemoteTargets(const std::string& sPage, const std::vector<std::string>& targets,
                      RemoteCheck& check);

// Asks for every URL of the check as the options say (--cache read before, written after),
// hands its problems in the text or JSON form to write, in pieces as they come, and gives the
// exit status of the result: kExitMissing when there is a problem, kExitFailed (with a message
// on err) when the network library cannot be loaded or the cache cannot be read or written.
int RunRemoteCheck(const ReportOptions& options, RemoteCheck& check,
                   const std::function<void(const std::string&)>& write, platform::ByteSink& err);

// One problem of the remote check as a text line or a JSON line ("page", "target", "path",
// "problem", then "status", "reason" or "fragment").
void AppendRemoteProblemText(const CheckProblem& problem, std::string& sOut);
void AppendRemoteProblemJson(const CheckProblem& problem, std::string& sOut);
