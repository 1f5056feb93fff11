/*
 * Writes the problems of a check in three forms: a line of German text, a JSON object on a line,
 * or a SARIF log. The text and JSON writers treat each problem by itself. The SARIF writer works
 * in parts: Begin writes the head and leaves brackets open, Problem adds a result, End closes the
 * brackets. ProblemName gives the identifier that JSON and SARIF share, Message the sentence that
 * text and SARIF share, and HasReason and FinalKey decide for both JSON and SARIF which extra
 * fields a kind gets.
 */
#include "forms/CheckWriters.h"

#include "forms/JsonTextValue.h"
#include "platform/AbsolutePath.h"
#include "platform/ByteSink.h"
#include "platform/ProgramInfo.h"
#include "text/ControlEscape.h"
#include "text/Utf8.h"

#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::ordered_json;

// The rules that Begin lists in every log, whether or not the remote check runs. RemoteRedirect
// and RemoteInsecure are in neither list here: they become rules only when the caller passes them
// to the constructor as remoteRules.
constexpr ProblemKind kKinds[]
    = { ProblemKind::MissingFile,       ProblemKind::MissingFragment,    ProblemKind::RemoteBroken,
        ProblemKind::RemoteUnreachable, ProblemKind::RemoteRedirectLoop, ProblemKind::OrphanPage };
// A rule of its own, listed when the remote check runs, the only one to find it.
constexpr ProblemKind kRemoteOnlyKinds[] = { ProblemKind::RemoteNotChecked };

// The key of the URL that a finding of the kind names besides the one asked; empty for none.
std::string_view FinalKey(ProblemKind kind)
{
    // The result serves as the JSON key itself, so callers test it for empty before they add the
    // field.
    return kind == ProblemKind::RemoteRedirect ? "final"
        : kind == ProblemKind::RemoteInsecure  ? "https"
                                               : "";
}

// Kinds with a short reason of their own.
bool HasReason(ProblemKind kind)
{
    return kind == ProblemKind::RemoteUnreachable || kind == ProblemKind::RemoteRedirectLoop
        || kind == ProblemKind::RemoteNotChecked;
}

// What a text looks like in SARIF, whose strings must be Unicode: one character per byte when
// it is not UTF-8.
std::string Unicode(const std::string& s)
{
    // Needed before dump(), which throws on a string that is not valid UTF-8. A lone byte E9, for
    // example, becomes the character é.
    return IsValidUtf8(s) ? s : Latin1Characters(s);
}

// Describes the rule in general, in English, while Message speaks of one finding in German. A new
// kind needs a case here, in Message and in ProblemName: without one the function returns an empty
// text and nothing fails at run time.
const char* Description(ProblemKind kind)
{
    switch (kind) {
    case ProblemKind::MissingFile:
        return "A local reference names no file or folder.";
    case ProblemKind::MissingFragment:
        return "The target exists, but no element of it has the fragment as id or anchor name.";
    case ProblemKind::RemoteBroken:
        return "A remote target answers with a status that is not accepted.";
    case ProblemKind::RemoteUnreachable:
        return "A remote target gives no HTTP answer.";
    case ProblemKind::RemoteRedirectLoop:
        return "The redirects of a remote target lead back or never end.";
    case ProblemKind::OrphanPage:
        return "No other page of the tree refers to this page.";
    case ProblemKind::RemoteNotChecked:
        return "A remote target was not checked: the remote check's time ran out first.";
    case ProblemKind::RemoteRedirect:
        return "A remote target answers after permanent redirects: the reference may name "
               "where they lead.";
    case ProblemKind::RemoteInsecure:
        return "An http target answers fine under https too.";
    }
    return "";
}

// The German message of a problem, without the position.
std::string Message(const CheckProblem& p)
{
    using text::EscapeControls;
    // Every text taken from the problem is escaped, here or where it is used below, because the
    // text writer puts the whole message on one line and a line break in a file name would split
    // it.
    const std::string sTarget = EscapeControls(p.sTarget);
    const std::string sPath = EscapeControls(p.sPath);
    switch (p.kind) {
    case ProblemKind::MissingFile:
        return "Ziel fehlt: " + sTarget + " (gesucht: " + sPath + ")";
    case ProblemKind::MissingFragment:
        return "Anker fehlt: " + sTarget + " (kein Element \"" + EscapeControls(p.sFragment)
            + "\" in " + sPath + ")";
    case ProblemKind::RemoteBroken:
        return "Ziel antwortet mit Status " + std::to_string(p.nStatus) + ": " + sTarget + " ("
            + sPath + ")";
    case ProblemKind::RemoteUnreachable:
        return "Ziel nicht erreichbar: " + sTarget + " (" + sPath + ": " + EscapeControls(p.sReason)
            + ")";
    case ProblemKind::RemoteRedirectLoop:
        return "Weiterleitungen ohne Ende: " + sTarget + " (" + sPath + ": "
            + EscapeControls(p.sReason) + ")";
    case ProblemKind::OrphanPage:
        // Names no target or path: the finding is about the page itself, which the writers give as
        // its position.
        return "keine andere Seite verweist auf diese";
    case ProblemKind::RemoteNotChecked:
        return "Ziel nicht geprüft: " + sTarget + " (" + sPath + ": " + EscapeControls(p.sReason)
            + ")";
    case ProblemKind::RemoteRedirect:
        return "Ziel leitet dauerhaft weiter: " + sTarget + " (" + sPath + " -> "
            + EscapeControls(p.sFinal) + ")";
    case ProblemKind::RemoteInsecure:
        return "Ziel auch über https erreichbar: " + sTarget + " (" + sPath + " -> "
            + EscapeControls(p.sFinal) + ")";
    }
    return {};
}

} // namespace

// These names are output that other programs may read: the "problem" field in JSON, and in SARIF
// both the id of a rule and the ruleId of a result. Changing one changes both formats.
std::string_view ProblemName(ProblemKind kind)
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
        return "remote_redirect_loop";
    case ProblemKind::OrphanPage:
        return "orphan_page";
    case ProblemKind::RemoteNotChecked:
        return "remote_not_checked";
    case ProblemKind::RemoteRedirect:
        return "remote_redirect";
    case ProblemKind::RemoteInsecure:
        return "remote_insecure";
    }
    return "";
}

bool TextProblemWriter::Problem(const CheckProblem& p, platform::ByteSink& sink) const
{
    // A line reads like "a.html:12:5: Ziel fehlt: b.html (gesucht: /w/b.html)". It goes out in a
    // single write, whose result is returned.
    return sink.Write(text::EscapeControls(p.sPage) + ":" + std::to_string(p.nLine) + ":"
                      + std::to_string(p.nColumn) + ": " + Message(p) + "\n");
}

bool JsonProblemWriter::Problem(const CheckProblem& p, platform::ByteSink& sink) const
{
    // The ordered JSON type keeps the fields in the order they are added here. The first six are
    // there for every kind; those below depend on the kind.
    Json o = Json::object();
    o["page"] = JsonTextValue(p.sPage);
    o["line"] = p.nLine;
    o["column"] = p.nColumn;
    o["target"] = JsonTextValue(p.sTarget);
    o["path"] = JsonTextValue(p.sPath);
    o["problem"] = ProblemName(p.kind);
    if (p.kind == ProblemKind::MissingFragment)
        o["fragment"] = JsonTextValue(p.sFragment);
    if (p.kind == ProblemKind::RemoteBroken)
        o["status"] = p.nStatus;
    if (HasReason(p.kind))
        o["reason"] = JsonTextValue(p.sReason);
    // A RemoteRedirect gets its URL as "final", a RemoteInsecure as "https"; the other kinds get
    // neither field.
    if (const std::string_view sKey = FinalKey(p.kind); !sKey.empty())
        o[sKey] = JsonTextValue(p.sFinal);
    // Without an indent dump() writes no line breaks, and it escapes those inside strings, so one
    // object takes exactly one line.
    return sink.Write(o.dump() + "\n");
}

namespace {

// The folder relative paths start from; no roots are named when it cannot be had.
std::vector<std::string> RootsWhereKnown(const std::vector<std::string>& roots,
                                         const std::string& sCurrentFolder)
{
    // A path that does not start with a slash means that the current folder could not be had. With
    // "/w" the roots are passed on, with "." the list is empty.
    return sCurrentFolder.starts_with('/') ? roots : std::vector<std::string> {};
}

} // namespace

// The current folder is looked up here, once per writer, so the locations of all results start
// from the same folder.
SarifProblemWriter::SarifProblemWriter(bool bRemote, std::vector<ProblemKind> remoteRules,
                                       const std::vector<std::string>& roots)
    : mRemote(bRemote), mRemoteRules(std::move(remoteRules)),
      mLocations(RootsWhereKnown(roots, platform::AbsolutePath(".")), platform::AbsolutePath("."))
{ }

bool SarifProblemWriter::Begin(platform::ByteSink& sink) const
{
    Json rules = Json::array();
    auto addRule = [&](ProblemKind kind) {
        // The library reads a braced list of pairs that each begin with a string as an object. The
        // text therefore needs double braces: with single ones { "text", x } would become an array
        // of two strings.
        rules.push_back({ { "id", ProblemName(kind) },
                          { "shortDescription", { { "text", Description(kind) } } } });
    };
    for (ProblemKind kind : kKinds)
        addRule(kind);
    if (mRemote)
        for (ProblemKind kind : kRemoteOnlyKinds)
            addRule(kind);
    // The caller's rules come last and are not compared with the ones above, so a kind that is
    // already listed would appear twice.
    for (ProblemKind kind : mRemoteRules)
        addRule(kind);
    const std::string sVersion
        = std::to_string(platform::VersionMajor()) + "." + std::to_string(platform::VersionMinor());
    Json driver
        = { { "name", platform::kReportCommandName }, { "version", sVersion }, { "rules", rules } };
    // The head is put together by hand rather than dumped as one object, since the run and its
    // results array must stay open for the results that follow. The parts that hold variable texts
    // still go through dump(), which quotes them.
    std::string s = "{\"$schema\":\"https://json.schemastore.org/sarif-2.1.0.json\","
                    "\"version\":\"2.1.0\",\"runs\":[{\"tool\":{\"driver\":"
        + driver.dump() + "},";
    if (const Json ids = mLocations.BaseIds(); !ids.empty())
        s += "\"originalUriBaseIds\":" + ids.dump() + ",";
    // Columns count characters (Unicode code points); those of a page that is not UTF-8 count
    // its bytes, which are the characters its texts are shown as here.
    s += "\"columnKind\":\"unicodeCodePoints\",\"results\":[";
    return sink.Write(s);
}

bool SarifProblemWriter::Problem(const CheckProblem& p, platform::ByteSink& sink) const
{
    Json region = { { "startLine", p.nLine }, { "startColumn", p.nColumn } };
    // An end line of 0 means that the problem has only a start; the region then carries no end
    // fields.
    if (p.nEndLine > 0) {
        region["endLine"] = p.nEndLine;
        region["endColumn"] = p.nEndColumn;
    }
    Json location
        = { { "physicalLocation",
              { { "artifactLocation", mLocations.LocationOf(p.sPage) }, { "region", region } } } };
    Json result = Json::object();
    // Must equal the id that Begin lists for the kind, which holds as both come from ProblemName.
    // A kind reported without being listed would refer to a rule the log does not have.
    result["ruleId"] = ProblemName(p.kind);
    // A URL not checked may well be fine: like an orphan, it asks to be looked at.
    result["level"] = p.kind == ProblemKind::OrphanPage || p.kind == ProblemKind::RemoteNotChecked
            || p.bAdvisory
        ? "warning"
        : "error";
    result["message"] = { { "text", Unicode(Message(p)) } };
    // Json::array makes this a list even though it has a single location.
    result["locations"] = Json::array({ location });
    // The properties carry the texts with their control characters, unlike the message, where
    // these are already escaped; a program can take the target and path from here without parsing
    // the German sentence.
    Json properties = { { "target", Unicode(p.sTarget) }, { "path", Unicode(p.sPath) } };
    if (p.kind == ProblemKind::MissingFragment)
        properties["fragment"] = Unicode(p.sFragment);
    if (p.kind == ProblemKind::RemoteBroken)
        properties["status"] = p.nStatus;
    if (HasReason(p.kind))
        properties["reason"] = Unicode(p.sReason);
    if (const std::string_view sKey = FinalKey(p.kind); !sKey.empty())
        properties[sKey] = Unicode(p.sFinal);
    result["properties"] = properties;
    return sink.Write(",\n" + result.dump());
}

bool SarifProblemWriter::End(platform::ByteSink& sink) const
{
    // Closes, in this order, the results array, the run, the array of runs and the outer object,
    // all left open by Begin. It is needed after a check without problems too.
    return sink.Write("\n]}]}\n");
}
