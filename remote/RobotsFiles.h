#pragma once
// The robots.txt of every server (origin: scheme, host and port) that the remote check asks
// with --robots, fetched once per run before the first request to it, or taken from the cache.
// What an answer means (RFC 9309): 2xx, the rules of the file (RobotsRules.h); 4xx, and
// redirects past five, no rules (everything allowed); 5xx or no HTTP answer, nothing allowed for
// this run. The first two are kept in the cache, the last is not: it says more about the moment.
// The scheduler fetches; this keeps what it found and the URLs that wait for it.

#include "platform/HttpProbe.h"
#include "remote/RemoteCache.h"
#include "remote/RobotsRules.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class RobotsFiles
{
public:
    // The product token that robots.txt groups name the program by.
    static constexpr std::string_view kToken = "linzor-report";
    // The redirects of a robots.txt that are followed.
    static constexpr int kMaxRedirects = 5;

    struct Origin
    {
        enum class State { New, Fetching, Known };
        State state = State::New;
        RobotsRules rules;
        std::string sWhy; // the reason of the URLs it excludes
        std::vector<uint32_t> waiting; // URLs that wait for the file, in the order they came
        // While it is fetched:
        std::string sRobotsUrl; // the file's own URL, the cache's key
        std::string sAt; // asked now (after redirects)
        int nRedirects = 0;
        uint32_t nHost = 0; // whose connections the fetch counts against
        std::chrono::steady_clock::time_point deadline;
        bool bRunBound = false; // its request's time is what was left of the run's
    };

    // cache: where files are looked for and kept (nullptr for none), as of nNow.
    RobotsFiles(RemoteCache* cache, int64_t nNow) : mCache(cache), mNow(nNow) { }

    // The index of the origin ("http://host:80"), the same for the same text; its state New,
    // or Known when the cache holds its file.
    uint32_t OriginOf(std::string_view sOrigin);
    Origin& At(uint32_t nOrigin) { return mOrigins[nOrigin]; }

    // What the answer to the fetch of the origin's file says (a redirect that is followed is
    // not handed here): its state becomes Known.
    void Learn(uint32_t nOrigin, const platform::HttpAnswer& answer);

    // The URL of the robots.txt of an origin "scheme://host:port" (the port left out where it
    // is the scheme's own).
    static std::string RobotsUrlOf(std::string_view sOrigin);

private:
    RemoteCache* mCache;
    int64_t mNow;
    std::vector<Origin> mOrigins;
    std::unordered_map<std::string, uint32_t> mIndex;
};
