#pragma once
// How the remote check asks: its politeness limits, the statuses it accepts, how long it
// waits before asking again, how long a URL and the whole run may take, and what it looks for
// besides broken URLs.

#include "remote/AcceptedStatus.h"

#include <cstdint>
#include <functional>

struct RemoteSettings
{
    unsigned nHostConnections = 2;
    unsigned nTotalConnections = 64;
    AcceptedStatus accepted;
    int64_t nBackoffMs = 1000; // before the one retry of a reset or a timeout
    int64_t nMaxRetryAfterSeconds = 60; // the longest wait a Retry-After is granted
    int nMaxRetryAfterWaits = 3;
    // A URL's time, from its first request to its outcome: its redirects, retries and waits.
    int64_t nUrlTimeoutMs = 20000;
    // The run's time: what has no outcome when it has passed is not checked.
    int64_t nMaxTimeMs = 600000;
    // A final status from 500 to 599 that is not accepted is asked again up to this many
    // times, after nBackoffMs, then twice that, and so on.
    unsigned nRetryErrors = 0;

    // What is looked for besides whether a URL answers fine, each off by default.
    enum class Redirects {
        Ok, // permanent redirects are fine
        Warn, // reported as advisory findings (remote_redirect), the exit status stays
        Error, // reported as problems
    };
    Redirects redirects = Redirects::Ok;
    // Where the permanent redirects of a fine URL lead is kept with its outcome (and in the
    // cache); on with Redirects other than Ok and for the listing of the URLs.
    bool bNoteRedirects = false;
    // An http URL whose https form answers fine is a finding (remote_insecure).
    bool bRequireHttps = false;
    // robots.txt is read once per server and obeyed: a URL it excludes is not asked.
    bool bRobots = false;
    // Told how many of the URLs the servers are asked about have their outcome: once they are
    // known (0 of them), then after each outcome; on the thread that runs the check.
    std::function<void(uint64_t nAnswered, uint64_t nAsked)> urlsAnswered;
};
