/*
 * Turns link targets into the http and https URLs to ask for, and runs the remote check with the
 * command's options. Add rewrites each reference's URL and hands it to mCheck. Run opens the
 * listing, lets Ask load the cache, open the probe, run the check and save the cache, and then
 * writes or abandons the listing. Ask sets mAsked once the check has run, which tells Run whether
 * a failure came before or after the asking. References have to be added before Run, as an empty
 * mCheck ends Ask at once.
 */
#include "cli/RemoteLinks.h"

#include "cli/ExitStatus.h"
#include "cli/ReportOptions.h"
#include "cli/RunProgress.h"
#include "platform/ByteSink.h"
#include "platform/FileSystem.h"
#include "platform/OutputFiles.h"
#include "platform/ProgramInfo.h"
#include "text/AsciiBytes.h"
#include "text/Text.h"

#include <chrono>

namespace {

// Gives name/major.minor with the product in parentheses; Ask uses it only when the options name
// no user agent.
std::string UserAgent()
{
    return std::string(platform::kReportCommandName) + "/"
        + std::to_string(platform::VersionMajor()) + "." + std::to_string(platform::VersionMinor())
        + " (" + platform::ProductName() + " link check)";
}

void Say(platform::ByteSink& err, const std::string& sWhat)
{
    err.Write(std::string(platform::kReportCommandName) + ": " + sWhat + "\n");
}

} // namespace

std::optional<std::string> RemoteUrlOf(std::string_view sTarget)
{
    while (!sTarget.empty() && text::IsAsciiWhiteSpace(sTarget.front()))
        sTarget.remove_prefix(1);
    while (!sTarget.empty() && text::IsAsciiWhiteSpace(sTarget.back()))
        sTarget.remove_suffix(1);
    // White space went first, so that the quotes now stand at the ends. The length test keeps a
    // lone quote from being taken as its own partner. White space inside the quotes stays: a blank
    // before the scheme makes the target none of ours, one at the end becomes %20.
    if (sTarget.size() >= 2 && (sTarget.front() == '"' || sTarget.front() == '\'')
        && sTarget.back() == sTarget.front())
        sTarget = sTarget.substr(1, sTarget.size() - 2);
    const size_t nScheme = text::StartsWithIgnoringCase(sTarget, "http://") ? 7
        : text::StartsWithIgnoringCase(sTarget, "https://")                 ? 8
                                                                            : 0;
    if (nScheme == 0)
        return std::nullopt;
    static constexpr char kHex[] = "0123456789ABCDEF";
    const size_t nHostEnd = std::min(sTarget.find_first_of("/?#", nScheme), sTarget.size());
    std::string sUrl;
    sUrl.reserve(sTarget.size());
    for (size_t i = 0; i < sTarget.size(); ++i) {
        const char c = sTarget[i];
        const auto b = static_cast<unsigned char>(c);
        if (c == '\t' || c == '\n' || c == '\r')
            continue; // a browser drops these from a URL
        if (i >= nHostEnd && (b <= 0x20 || b >= 0x7F)) {
            sUrl += '%';
            sUrl += kHex[b >> 4];
            sUrl += kHex[b & 15];
        } else {
            sUrl += c;
        }
    }
    return sUrl;
}

void CommandRemoteCheck::Add(const RemoteReference& reference)
{
    // A copy, as only sUrl is rewritten; sTarget stays as the page has it. A URL that RemoteUrlOf
    // does not take is passed on unchanged.
    RemoteReference ref = reference;
    // Asked as a browser asks: blanks, control bytes and bytes above 0x7F after the host as %XX.
    if (std::optional<std::string> sUrl = RemoteUrlOf(reference.sUrl))
        ref.sUrl = std::move(*sUrl);
    mCheck.Add(ref);
}

std::vector<ProblemKind> RemoteRuleKinds(const ReportOptions& options)
{
    std::vector<ProblemKind> kinds;
    if (options.redirects != ReportOptions::Redirects::Ok)
        kinds.push_back(ProblemKind::RemoteRedirect);
    if (options.bRequireHttps)
        kinds.push_back(ProblemKind::RemoteInsecure);
    return kinds;
}

int CommandRemoteCheck::Run(const std::function<void(const CheckProblem&)>& report)
{
    // The listing is opened first, as -o is: a file that cannot be written is known before
    // anything is asked.
    std::unique_ptr<platform::OutputStream> listing;
    if (!mOptions.sListRemote.empty()) {
        if (platform::Status status = mOutputs.OpenOutput(mOptions.sListRemote, listing);
            !status.ok()) {
            Say(mErr, "Liste der entfernten Verweise nicht nutzbar: " + status.ToString());
            return kExitFailed;
        }
    }
    const int nExit = Ask(report);
    if (listing) {
        // A failed exit alone does not decide: when only saving the cache failed, mAsked is set
        // and the listing is still written. Without any reference Ask returns kExitScanned, and
        // the listing is written too.
        if (nExit == kExitFailed && !mAsked) {
            listing->Abandon(); // nothing was asked: the old listing stays
            return nExit;
        }
        mCheck.List(*listing); // a write that fails is the one Finish names
        if (platform::Status status = listing->Finish(); !status.ok()) {
            Say(mErr, "Liste der entfernten Verweise nicht geschrieben: " + status.ToString());
            return kExitFailed;
        }
    }
    return nExit;
}

int CommandRemoteCheck::Ask(const std::function<void(const CheckProblem&)>& report)
{
    if (mCheck.Empty())
        return kExitScanned; // nothing to ask: the network library is not even loaded
    // Taken once, so that loading the cache and the check itself go by the same time, in seconds.
    const int64_t nNow = std::chrono::duration_cast<std::chrono::seconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count();
    RemoteCache cache;
    if (!mOptions.sCache.empty()) {
        if (platform::Status status
            = cache.Load(mDisk, mOptions.sCache, nNow, mOptions.nMaxCacheAgeSeconds);
            !status.ok()) {
            Say(mErr, "Zwischenspeicher nicht nutzbar: " + status.ToString());
            return kExitFailed;
        }
    }
    platform::HttpSettings http;
    http.nHostConnections = mOptions.nHostConcurrency;
    http.nTotalConnections = mOptions.nMaxConcurrency;
    http.nRequestsPerSecond = mOptions.nRatePerServer;
    http.sUserAgent = mOptions.sUserAgent.empty() ? UserAgent() : mOptions.sUserAgent;
    http.headers = mOptions.headers;
    http.hostHeaders = mOptions.hostHeaders;
    http.sCaFile = mOptions.sCaCert;
    http.bInsecure = mOptions.bInsecure;
    std::unique_ptr<platform::HttpProbe> probe;
    if (platform::Status status = platform::OpenHttpProbe(http, probe); !status.ok()) {
        Say(mErr, "entfernte Verweise nicht abfragbar: " + status.ToString());
        return kExitFailed;
    }
    if (mOptions.bInsecure)
        Say(mErr, "--insecure: Zertifikate und Namen der TLS-Server werden nicht geprüft");
    RemoteSettings settings;
    settings.nHostConnections = mOptions.nHostConcurrency;
    settings.nTotalConnections = mOptions.nMaxConcurrency;
    settings.accepted = mOptions.accepted;
    settings.nUrlTimeoutMs = mOptions.nTimeoutMs;
    settings.nMaxTimeMs = mOptions.nMaxTimeMs;
    settings.nRetryErrors = mOptions.nRetryErrors;
    settings.redirects = mOptions.redirects == ReportOptions::Redirects::Warn
        ? RemoteSettings::Redirects::Warn
        : mOptions.redirects == ReportOptions::Redirects::Error ? RemoteSettings::Redirects::Error
                                                                : RemoteSettings::Redirects::Ok;
    // A listing needs the redirects noted even when they are no problem: --redirects ok with
    // --list-remote still sets this.
    settings.bNoteRedirects
        = settings.redirects != RemoteSettings::Redirects::Ok || !mOptions.sListRemote.empty();
    settings.bRequireHttps = mOptions.bRequireHttps;
    settings.bRobots = mOptions.bRobots;
    if (mProgress)
        settings.urlsAnswered
            = [this](uint64_t nAnswered, uint64_t nAsked) { mProgress->Urls(nAnswered, nAsked); };
    mCheck.Run(*probe, settings, mOptions.sCache.empty() ? nullptr : &cache, nNow, report);
    // Set before the cache is saved, so that a failed save does not cost the listing.
    mAsked = true;
    int nExit = kExitScanned;
    if (!mOptions.sCache.empty()) {
        if (platform::Status status = cache.Save(); !status.ok()) {
            Say(mErr, "Zwischenspeicher nicht geschrieben: " + status.ToString());
            nExit = kExitFailed;
        }
    }
    return nExit;
}
