#pragma once
// How the remote check asks: its politeness limits, the statuses it accepts, and how long it
// waits before asking again.

#include "remote/AcceptedStatus.h"

#include <cstdint>

struct RemoteSettings
{
    unsigned nHostConnections = 2;
    unsigned nTotalConnections = 64;
    AcceptedStatus accepted;
    int64_t nBackoffMs = 1000; // before the one retry of a reset or a timeout
    int64_t nMaxRetryAfterSeconds = 60; // the longest wait a Retry-After is granted
    int nMaxRetryAfterWaits = 3;
};
