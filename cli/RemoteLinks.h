#pragma once
// The remote check as linzor-report --check --remote runs it: the site check hands it the
// http and https references of every page with their places, and writes its problems.

#include "check/CheckProblem.h"
#include "check/SiteCheck.h"
#include "remote/RemoteCheck.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class RunProgress;
struct ReportOptions;
namespace platform {
class ByteSink;
class FileStore;
class OutputFiles;
} // namespace platform

// The absolute http or https URL that a target names, its fragment kept: ASCII white space
// and one pair of matching quotes around it removed, tabs and line ends in it dropped, and
// spaces, control bytes and bytes above 0x7F after the host written as %XX, as a browser asks
// for them. Nothing for any other target (relative, "//host/...", another scheme).
std::optional<std::string> RemoteUrlOf(std::string_view sTarget);

// The kinds of problem that the remote check's options look for besides the broken links
// (--redirects warn or error, --require-https), each a rule of its own in SARIF.
std::vector<ProblemKind> RemoteRuleKinds(const ReportOptions& options);

// The remote check of a run of the command: places gathered in the output's order, asked as
// the options say (--cache read before and written after, --list-remote opened before and
// written after). Run gives kExitFailed, with a message on err, when the network library cannot
// be loaded, the cache cannot be read or written, or the listing cannot be written. Nothing is
// loaded when no place was added.
class CommandRemoteCheck final : public RemoteChecker
{
public:
    CommandRemoteCheck(platform::FileStore& disk, platform::OutputFiles& outputs,
                       const ReportOptions& options, platform::ByteSink& err)
        : mDisk(disk), mOutputs(outputs), mOptions(options), mErr(err)
    { }
    void Add(const RemoteReference& reference) override;
    int Run(const std::function<void(const CheckProblem&)>& report) override;
    // The URLs answered of those asked are counted in progress as the check runs.
    void CountIn(RunProgress& progress) { mProgress = &progress; }

private:
    int Ask(const std::function<void(const CheckProblem&)>& report);

    platform::FileStore& mDisk; // of the cache
    platform::OutputFiles& mOutputs; // of the listing
    const ReportOptions& mOptions;
    platform::ByteSink& mErr;
    RemoteCheck mCheck;
    RunProgress* mProgress = nullptr;
    bool mAsked = false; // the check ran: what it came to can be listed
};
