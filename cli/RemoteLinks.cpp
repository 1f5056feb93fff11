#include "cli/RemoteLinks.h"

#include "cli/ReportCommand.h"
#include "cli/ReportOptions.h"
#include "cli/Utf8.h"
#include "platform/ByteSink.h"
#include "platform/ProgramInfo.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <set>

namespace {

// Problems are handed on in pieces of about this size.
constexpr size_t kPieceBytes = size_t(1) << 16;

bool IsAsciiSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

bool StartsWithNoCase(std::string_view s, std::string_view sPrefix)
{
    if (s.size() < sPrefix.size())
        return false;
    for (size_t i = 0; i < sPrefix.size(); ++i) {
        char c = s[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != sPrefix[i])
            return false;
    }
    return true;
}

// A JSON text as the check's other lines write it: a string when the bytes are UTF-8, else
// {"latin1": S} with one character per byte.
nlohmann::ordered_json Text(const std::string& s)
{
    if (IsValidUtf8(s))
        return s;
    std::string sLatin1;
    for (const char c : s) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80) {
            sLatin1.push_back(c);
        } else {
            sLatin1.push_back(static_cast<char>(0xC0 | (b >> 6)));
            sLatin1.push_back(static_cast<char>(0x80 | (b & 0x3F)));
        }
    }
    nlohmann::ordered_json o = nlohmann::ordered_json::object();
    o["latin1"] = std::move(sLatin1);
    return o;
}

const char* ProblemName(ProblemKind kind)
{
    switch (kind) {
    case ProblemKind::MissingFile:
        return "missing_file";
    case ProblemKind::MissingFragment:
        return "missing_fragment";
    case ProblemKind::RemoteBroken:
        return "remote_broken";
    case ProblemKind::RemoteUnreachable:
        return "remote_unreachable";
    case ProblemKind::RemoteRedirectLoop:
        break;
    }
    return "remote_redirect_loop";
}

std::string UserAgent()
{
    return "linzor-report/" + std::to_string(platform::VersionMajor()) + "."
        + std::to_string(platform::VersionMinor()) + " (" + platform::ProductName()
        + " link check)";
}

void Say(platform::ByteSink& err, const std::string& sWhat)
{
    err.Write("linzor-report: " + sWhat + "\n");
}

} // namespace

std::optional<std::string> RemoteUrlOf(std::string_view sTarget)
{
    while (!sTarget.empty() && IsAsciiSpace(sTarget.front()))
        sTarget.remove_prefix(1);
    while (!sTarget.empty() && IsAsciiSpace(sTarget.back()))
        sTarget.remove_suffix(1);
    if (sTarget.size() >= 2 && (sTarget.front() == '"' || sTarget.front() == '\'')
        && sTarget.back() == sTarget.front())
        sTarget = sTarget.substr(1, sTarget.size() - 2);
    const size_t nScheme = StartsWithNoCase(sTarget, "http://") ? 7
        : StartsWithNoCase(sTarget, "https://")                 ? 8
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

void CollectRemoteTargets(const Findings& findings, std::vector<std::string>& targets)
{
    std::set<std::string_view> seen;
    auto take = [&](const std::string& sTarget) {
        if (seen.insert(sTarget).second && RemoteUrlOf(sTarget))
            targets.push_back(sTarget);
    };
    for (const auto* list : { &findings.links, &findings.images, &findings.css })
        for (const CountedTarget& t : *list)
            take(t.sTarget);
    for (const ScriptEntry& e : findings.scripts)
        if (e.kind == ScriptEntry::Kind::Source)
            take(e.sText);
}

void AddRemoteTargets(const std::string& sPage, const std::vector<std::string>& targets,
                      RemoteCheck& check)
{
    for (const std::string& sTarget : targets) {
        RemoteReference ref;
        ref.sPage = sPage;
        ref.sTarget = sTarget;
        ref.sUrl = *RemoteUrlOf(sTarget);
        check.Add(ref);
    }
}

int RunRemoteCheck(const ReportOptions& options, RemoteCheck& check,
                   const std::function<void(const std::string&)>& write, platform::ByteSink& err)
{
    if (check.Empty())
        return kExitScanned; // nothing to ask: the network library is not even loaded
    const int64_t nNow = std::chrono::duration_cast<std::chrono::seconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count();
    RemoteCache cache;
    if (!options.sCache.empty()) {
        if (platform::Status status = cache.Load(options.sCache, nNow, options.nMaxCacheAgeSeconds);
            !status.ok()) {
            Say(err, "Zwischenspeicher nicht nutzbar: " + status.ToString());
            return kExitFailed;
        }
    }
    platform::HttpSettings http;
    http.nHostConnections = options.nHostConcurrency;
    http.nTotalConnections = options.nMaxConcurrency;
    http.nTimeoutMs = options.nTimeoutMs;
    http.sUserAgent = UserAgent();
    http.sCaFile = options.sCaCert;
    std::unique_ptr<platform::HttpProbe> probe;
    if (platform::Status status = platform::OpenHttpProbe(http, probe); !status.ok()) {
        Say(err, "entfernte Verweise nicht abfragbar: " + status.ToString());
        return kExitFailed;
    }
    RemoteSettings settings;
    settings.nHostConnections = options.nHostConcurrency;
    settings.nTotalConnections = options.nMaxConcurrency;
    settings.accepted = options.accepted;
    const bool bJson = options.format == OutputFormat::Json;
    std::string sPiece;
    bool bAny = false;
    check.Run(*probe, settings, options.sCache.empty() ? nullptr : &cache, nNow,
              [&](const CheckProblem& p) {
                  bAny = true;
                  if (bJson)
                      AppendRemoteProblemJson(p, sPiece);
                  else
                      AppendRemoteProblemText(p, sPiece);
                  if (sPiece.size() >= kPieceBytes) {
                      write(sPiece);
                      sPiece.clear();
                  }
              });
    if (!sPiece.empty())
        write(sPiece);
    int nExit = bAny ? kExitMissing : kExitScanned;
    if (!options.sCache.empty()) {
        if (platform::Status status = cache.Save(); !status.ok()) {
            Say(err, "Zwischenspeicher nicht geschrieben: " + status.ToString());
            nExit = kExitFailed;
        }
    }
    return nExit;
}

void AppendRemoteProblemText(const CheckProblem& p, std::string& sOut)
{
    sOut += p.sPage;
    switch (p.kind) {
    case ProblemKind::RemoteBroken:
        sOut += ": Ziel antwortet mit Status " + std::to_string(p.nStatus) + ": ";
        break;
    case ProblemKind::RemoteUnreachable:
        sOut += ": Ziel nicht erreichbar (" + p.sReason + "): ";
        break;
    case ProblemKind::RemoteRedirectLoop:
        sOut += ": Umleitungsschleife (" + p.sReason + "): ";
        break;
    case ProblemKind::MissingFragment:
        sOut += ": Anker fehlt: ";
        break;
    case ProblemKind::MissingFile:
        sOut += ": Ziel fehlt: ";
        break;
    }
    sOut += p.sTarget + " (gefragt: " + p.sPath + ")\n";
}

void AppendRemoteProblemJson(const CheckProblem& p, std::string& sOut)
{
    nlohmann::ordered_json o = nlohmann::ordered_json::object();
    o["page"] = Text(p.sPage);
    o["target"] = Text(p.sTarget);
    o["path"] = Text(p.sPath);
    o["problem"] = ProblemName(p.kind);
    if (p.kind == ProblemKind::RemoteBroken)
        o["status"] = p.nStatus;
    else if (p.kind == ProblemKind::MissingFragment)
        o["fragment"] = Text(p.sFragment);
    else if (p.kind != ProblemKind::MissingFile)
        o["reason"] = Text(p.sReason);
    sOut += o.dump();
    sOut += '\n';
}
