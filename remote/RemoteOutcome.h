#pragma once
// What asking for one remote URL came to: the remote check's result for every place that names
// the URL, and what its cache keeps between runs.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct RemoteOutcome
{
    enum class Kind {
        Fine, // a final status among the accepted ones
        Broken, // a final status outside them (nStatus)
        Unreachable, // no HTTP answer (sReason)
        RedirectLoop, // redirects that lead back, or more of them than are followed (sReason)
        NotChecked, // the run's time ran out before the URL had its answer (sReason)
    };
    Kind kind = Kind::Fine;
    int nStatus = 0; // the final status, for Fine and Broken
    std::string sReason;
    // Fine: what is known of the page's fragments.
    enum class Fragments {
        NotAsked, // none was asked about
        NotHtml, // the answer is no HTML page: no fragment of it names an element to look for
        Checked, // the page was read for the fragments below
    };
    Fragments fragments = Fragments::NotAsked;
    // Fine and Checked: the fragments asked about, each list sorted by bytes.
    std::vector<std::string> foundFragments;
    std::vector<std::string> missingFragments;
    // Fine: where the permanent redirects (301, 308) at the start of its chain led, its
    // credentials hidden; empty for none. Nothing when the redirects were not noted (see
    // RemoteSettings::bNoteRedirects), as in a cache written without.
    std::optional<std::string> permanentTo;

    bool operator==(const RemoteOutcome&) const = default;
};
