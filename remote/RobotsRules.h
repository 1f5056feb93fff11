#pragma once
// What a server's robots.txt asks of the remote check (RFC 9309), for one product token.
//
// The file is read up to its first 500 KiB, line by line (CR, LF or both end a line; "#" starts
// a comment). A group is one or more "User-agent:" lines and the "Allow:" and "Disallow:" rules
// after them; every group whose user-agent names the token (case-insensitively) counts, their
// rules together; when none does, the groups of "*" count; when there are none of these either,
// everything is allowed. Other lines (Sitemap, ...) and rules before the first group count for
// nothing, and so does a rule without a path.
//
// A path (with its query) is allowed unless the rule that matches it with the longest pattern,
// in bytes, is a Disallow; of an Allow and a Disallow as long, the Allow counts. In a pattern,
// "*" stands for any bytes and a "$" at its end for the end of the path. Patterns and paths are
// compared as their bytes after the same normalisation: "%XX" of an unreserved character
// (letters, digits, "-", ".", "_", "~") decoded, any other "%xx" in upper case, bytes outside
// printable ASCII and a "%" that begins no "%xx" written as "%XX"; normalised again, a text stays
// as it is. "/robots.txt" itself is always allowed.

#include <string>
#include <string_view>
#include <vector>

class RobotsRules
{
public:
    struct Rule
    {
        bool bAllow = false;
        std::string sPattern; // normalised
        bool operator==(const Rule&) const = default;
    };

    // The first bytes of a file that are read: 500 KiB.
    static constexpr size_t kMaxBytes = size_t(500) << 10;

    RobotsRules() = default; // allows everything
    // Rules as kept (in a cache): their patterns are normalised here.
    explicit RobotsRules(std::vector<Rule> rules);

    // The rules of the file sText for the product token sToken.
    static RobotsRules Parse(std::string_view sText, std::string_view sToken);
    // What a server's failure asks for: nothing may be asked.
    static RobotsRules DisallowAll();

    // Whether the path of a URL (from its "/", with its query: PathOf) may be asked for.
    bool Allows(std::string_view sPath) const;

    // The rules, the longest pattern first.
    const std::vector<Rule>& Rules() const { return mRules; }

    // The path and query of an absolute URL ("/" when its path is empty), its fragment left out.
    static std::string PathOf(std::string_view sUrl);

private:
    void Sort();

    std::vector<Rule> mRules;
};
