#pragma once
// What the site check reports: one problem per place in a page that names something broken.
// The local check (missing files and fragments) and the remote check (http and https links)
// both give these, and every output form of the check (text lines, JSON, SARIF) writes them.

#include <cstdint>
#include <string>

enum class ProblemKind {
    MissingFile, // "missing_file": a local target that names no file or folder
    MissingFragment, // "missing_fragment": the target exists, the fragment names no element
    RemoteBroken, // "remote_broken": an HTTP answer whose final status is not accepted
    RemoteUnreachable, // "remote_unreachable": no HTTP answer at all
    RemoteRedirectLoop, // "remote_redirect_loop": redirects that lead back or never end
    OrphanPage, // "orphan_page": a page of the tree that no other page of it refers to
    RemoteNotChecked, // "remote_not_checked": not asked, for the time or robots.txt (sReason)
    RemoteRedirect, // "remote_redirect": fine, after permanent redirects (--redirects warn, error)
    RemoteInsecure, // "remote_insecure": an http URL whose https form answers fine
};

// How many kinds there are, for counts by kind.
inline constexpr int kProblemKinds = static_cast<int>(ProblemKind::RemoteInsecure) + 1;

struct CheckProblem
{
    std::string sPage; // the page naming the target, as given or found
    int64_t nLine = 0; // 1-based line of the attribute value or CSS text naming it
    int64_t nColumn = 0; // 1-based column: characters of the page's text, bytes when not UTF-8
    // Where the reference's text ends: the line and the column just past it; 0 when not known.
    int64_t nEndLine = 0;
    int64_t nEndColumn = 0;
    std::string sTarget; // the reference as the page writes it
    std::string sPath; // where it was looked for: a local path, or the absolute URL asked for
    ProblemKind kind = ProblemKind::MissingFile;
    std::string sFragment; // MissingFragment: the fragment not found
    int nStatus = 0; // RemoteBroken: the final HTTP status
    std::string sReason; // RemoteUnreachable, RemoteRedirectLoop, RemoteNotChecked: a short reason
    // RemoteRedirect: where the permanent redirects lead; RemoteInsecure: the https form.
    std::string sFinal;
    // A finding that asks to be looked at, not a fault (--redirects warn): a warning in SARIF,
    // and the exit status stays as it is.
    bool bAdvisory = false;

    bool operator==(const CheckProblem&) const = default;
};

// An http or https reference that the site check found, for the remote check to ask about.
struct RemoteReference
{
    std::string sPage;
    int64_t nLine = 0;
    int64_t nColumn = 0;
    std::string sTarget; // as written
    std::string sUrl; // absolute, resolved against the page's base; its fragment kept
    int64_t nEndLine = 0; // as in CheckProblem
    int64_t nEndColumn = 0;
};
