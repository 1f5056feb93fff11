/*
 * Appends CSV text to the caller's string, so rows can pile up in one buffer. Columns of free text
 * pass through AppendField; result and status hold nothing to quote and go in directly.
 */
#include "remote/RemoteListing.h"

#include "remote/HiddenCredentials.h"

namespace {

void AppendField(std::string_view s, std::string& sOut)
{
    if (s.find_first_of(",\"\r\n") == std::string_view::npos) {
        sOut += s;
        return;
    }
    // For example, a"b comes out as "a""b".
    sOut += '"';
    for (const char c : s) {
        if (c == '"')
            sOut += '"';
        sOut += c;
    }
    sOut += '"';
}

std::string_view ResultName(RemoteOutcome::Kind kind)
{
    switch (kind) {
    case RemoteOutcome::Kind::Fine:
        return "fine";
    case RemoteOutcome::Kind::Broken:
        return "broken";
    case RemoteOutcome::Kind::Unreachable:
        return "unreachable";
    case RemoteOutcome::Kind::RedirectLoop:
        return "redirect_loop";
    case RemoteOutcome::Kind::NotChecked:
        return "not_checked";
    }
    return "";
}

} // namespace

std::string_view ListingHeader()
{
    return "url,result,status,final,reason\r\n";
}

void AppendListingRow(std::string_view sUrl, const RemoteOutcome& o, std::string& sOut)
{
    // Decides between status and reason: a loop that ended on 301 still leaves status empty and
    // gives its reason.
    const bool bAnswered
        = o.kind == RemoteOutcome::Kind::Fine || o.kind == RemoteOutcome::Kind::Broken;
    AppendField(sUrl, sOut);
    sOut += ',';
    sOut += ResultName(o.kind);
    sOut += ',';
    if (bAnswered)
        sOut += std::to_string(o.nStatus);
    sOut += ',';
    // Set but empty means no permanent redirect, and the column stays empty as when unset.
    if (o.kind == RemoteOutcome::Kind::Fine && o.permanentTo)
        AppendField(HideCredentials(*o.permanentTo), sOut);
    sOut += ',';
    if (!bAnswered)
        AppendField(HideCredentials(o.sReason), sOut);
    sOut += "\r\n";
}
