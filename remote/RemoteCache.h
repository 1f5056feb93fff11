#pragma once
// The remote check's memory between runs (--cache FILE): what each URL came to and when, so that
// a run soon after another asks nothing twice. Entries older than the maximum age are asked
// again; answers without HTTP (unreachable) are not kept, since they say more about the moment
// than about the URL, and neither are URLs not checked in time.
//
// The file is text, one line per URL:
//
//     linzor-report remote cache 1
//     TIME<TAB>URL<TAB>RESULT<TAB>DETAIL[<TAB>>FINAL][<TAB>FRAGMENT...]
//     TIME<TAB>ROBOTS-URL<TAB>robots<TAB>STATUS[<TAB>RULE...]
//
// TIME is when the URL was asked, in seconds since 1970 (UTC); URL is the URL asked, without its
// fragment; RESULT is "fine", "broken" or "redirect_loop"; DETAIL is the final status for the
// first two and the reason for the third. A fine answer whose redirects were noted has ">FINAL":
// FINAL is where the permanent redirects at the start of its chain led, empty for none; a line
// without it (as all were before it came) says nothing of its redirects, and a run that looks
// for them asks again. Each FRAGMENT is "+NAME" (found) or "-NAME" (missing); a lone "*" says
// that the answer was no HTML page, so that no fragment of it is checked. The robots.txt of a
// server (--robots) that answered 2xx or 4xx has a line of its own, after those of the URLs:
// STATUS its status, each RULE "+PATTERN" (Allow) or "-PATTERN" (Disallow) of the group that
// counts for the program, the longest first. A
// backslash, a tab, a line end and every other control byte in a field are written as "\\",
// "\t", "\n", "\r" and "\xHH". A file with another first line, or a line that does not read,
// counts for nothing; the file is read up to 64 MiB.
//
// Written whole (a temporary file beside it, renamed over it), and only into a folder of the
// user's own that no one else may write to.

#include "platform/FileStore.h"
#include "platform/Status.h"
#include "remote/RemoteOutcome.h"
#include "remote/RobotsRules.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class RemoteCache
{
public:
    // Reads the file on disk when it exists; an error when its folder is not the user's own or
    // it cannot be read. nNow and nMaxAge in seconds. Save writes to the same disk.
    platform::Status Load(platform::FileStore& disk, const std::string& sPath, int64_t nNow,
                          int64_t nMaxAge);

    // The outcome kept for the URL when it is fresh; nothing otherwise.
    std::optional<RemoteOutcome> Find(const std::string& sUrl) const;

    // Keeps the outcome as of nNow (an Unreachable or NotChecked one is not kept).
    void Store(const std::string& sUrl, const RemoteOutcome& outcome, int64_t nNow);

    // Writes every fresh entry to the file.
    platform::Status Save() const;

    // The rules kept for the robots.txt at sUrl when they are fresh; nothing otherwise.
    std::optional<RobotsRules> FindRobots(const std::string& sUrl) const;
    // Keeps the rules of the robots.txt at sUrl, which answered nStatus, as of nNow.
    void StoreRobots(const std::string& sUrl, int nStatus, const RobotsRules& rules, int64_t nNow);

    // The text of the file; reading it back gives the same entries.
    std::string Text() const;
    // Reads entries from a file's text; lines that do not read are left out.
    void ReadText(std::string_view sText, int64_t nNow, int64_t nMaxAge);

private:
    struct Entry
    {
        int64_t nTime = 0;
        RemoteOutcome outcome;
    };
    struct RobotsEntry
    {
        int64_t nTime = 0;
        int nStatus = 0;
        RobotsRules rules;
    };
    void ReadRobots(std::string sUrl, int64_t nTime, const std::vector<std::string_view>& fields);
    void AppendRobots(std::string& sText) const;

    std::string mPath;
    std::unordered_map<std::string, Entry> mEntries;
    std::unordered_map<std::string, RobotsEntry> mRobots; // by the URL of the file
    platform::FileStore* mDisk = nullptr; // where Load read the file
};
