#pragma once
// One distinct URL of the remote check and its progress while it is asked: the state that the
// check (which adds, merges and reports URLs) and its scheduler (which asks) share.

#include "remote/RemoteOutcome.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

inline constexpr uint32_t kNoIndex = UINT32_MAX;

// What a URL's requests need only while they run.
struct RemoteProgress
{
    std::string sAt; // the URL asked now (after redirects)
    std::vector<std::string> chain; // the URLs asked so far, for loops
    std::string sOrigin; // of the URL as its pages write it: the only one its credentials go to
    std::string sAtOrigin; // of sAt
    std::string sPermanent; // where the permanent redirects at the start of the chain lead
    bool bOnlyPermanent = true; // every redirect so far was permanent
    std::chrono::steady_clock::time_point deadline; // of the URL
    bool bRunBound = false; // the request's time is what is left of the run's, not the URL's
    bool bGet = false;
    int nRetries = 0;
    int nWaits = 0;
    unsigned nErrorRetries = 0;
};

// Kept small: a site may name millions.
struct RemoteUrl
{
    std::string_view sRaw; // as added, without its fragment; kept by the check
    std::string sAsked; // as the network library reads it, when that differs from sRaw
    std::vector<std::string_view> fragments; // to look for; sorted and each once when asked
    uint32_t nSame = kNoIndex; // an earlier URL that reads the same, whose outcome counts
    uint32_t nHost = 0;
    uint32_t nNextInHost = kNoIndex; // the next URL in its host's queue
    bool bDone = false;
    uint32_t nOutcome = kNoIndex; // the check's index of its outcome, once done
    uint32_t nHttps = kNoIndex; // --require-https: the URL of its https form
    std::unique_ptr<RemoteProgress> progress; // from its first request to its outcome

    std::string_view Asked() const { return sAsked.empty() ? sRaw : std::string_view(sAsked); }
};

// Whether a host name fits the limits of DNS: at most 253 bytes, each part at most 63.
bool HostNameFits(std::string_view sHost);
