/*
 * Turns a check problem into the words of a table's columns: a fixed title for its kind and a
 * detail put together from the fields that this kind uses. Both switches have no default, and a
 * value outside the listed kinds gives an empty text.
 */
#include "forms/ProblemTexts.h"

std::string_view ProblemTitle(ProblemKind kind)
{
    switch (kind) {
    case ProblemKind::MissingFile:
        return "Ziel fehlt";
    case ProblemKind::MissingFragment:
        return "Anker fehlt";
    case ProblemKind::RemoteBroken:
        return "Fehlerstatus";
    case ProblemKind::RemoteUnreachable:
        return "nicht erreichbar";
    case ProblemKind::RemoteRedirectLoop:
        return "Weiterleitungsschleife";
    case ProblemKind::OrphanPage:
        return "verwaiste Seite";
    case ProblemKind::RemoteNotChecked:
        return "nicht geprüft";
    case ProblemKind::RemoteRedirect:
        return "dauerhafte Weiterleitung";
    case ProblemKind::RemoteInsecure:
        return "auch über https";
    }
    return "";
}

// Kinds that share a layout share a case: an unreachable target reads as path, colon, reason, a
// redirect as path, arrow, final address.
std::string ProblemDetail(const CheckProblem& p)
{
    switch (p.kind) {
    case ProblemKind::MissingFile:
        return "gesucht: " + p.sPath;
    case ProblemKind::MissingFragment:
        return "kein Element \"" + p.sFragment + "\" in " + p.sPath;
    case ProblemKind::RemoteBroken:
        return "Status " + std::to_string(p.nStatus) + ": " + p.sPath;
    case ProblemKind::RemoteUnreachable:
    case ProblemKind::RemoteRedirectLoop:
    case ProblemKind::RemoteNotChecked:
        return p.sPath + ": " + p.sReason;
    case ProblemKind::OrphanPage:
        return "keine andere Seite verweist auf diese";
    case ProblemKind::RemoteRedirect:
    case ProblemKind::RemoteInsecure:
        return p.sPath + " -> " + p.sFinal;
    }
    return {};
}

// Defined by exclusion: a kind added to the enum counts as remote unless it is listed here.
bool IsRemoteKind(ProblemKind kind)
{
    return kind != ProblemKind::MissingFile && kind != ProblemKind::MissingFragment
        && kind != ProblemKind::OrphanPage;
}
