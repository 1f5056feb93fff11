#pragma once
// The probe's host names resolved in threads of their own, a few at once, so that a slow name
// server holds up the requests of its names and no others. Each name is resolved once.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class HttpProbeResolver
{
public:
    struct Result
    {
        uint32_t nName = 0;
        std::vector<std::string> addresses; // numeric, in the resolver's order; empty on failure
        int nError = 0; // the resolver's code of a failure
        std::string sError; // and its words
    };

    // wake is called from a resolving thread when a result is ready.
    explicit HttpProbeResolver(std::function<void()> wake);
    // Threads still resolving are left to end on their own; their results are dropped and wake
    // is not called any more.
    ~HttpProbeResolver();

    void Resolve(uint32_t nName, const std::string& sHost, const std::string& sPort);
    // Appends the results that came since the last call.
    void Take(std::vector<Result>& results);

    struct Shared;

private:
    std::shared_ptr<Shared> mShared;
};

} // namespace platform
