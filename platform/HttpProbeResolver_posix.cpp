/*
 * Looks up host names with getaddrinfo in up to eight detached threads and collects the results
 * until Take fetches them. Resolve starts a thread while fewer than that run and queues the job
 * otherwise; a thread that finishes a job takes the next from the queue, and ends when there is
 * none. The threads hold Shared by shared_ptr, so it outlives the resolver while a lookup is still
 * blocked.
 */
#include "platform/HttpProbeResolver.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

namespace platform {
namespace {

// Names resolved at once; the rest wait for a thread.
constexpr unsigned kThreads = 8;

struct Job
{
    uint32_t nName;
    std::string sHost;
    std::string sPort;
};

HttpProbeResolver::Result Lookup(const Job& job)
{
    HttpProbeResolver::Result result;
    result.nName = job.nName;
    addrinfo hints {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_ADDRCONFIG;
    addrinfo* list = nullptr;
    const int rc = getaddrinfo(job.sHost.c_str(), job.sPort.c_str(), &hints, &list);
    if (rc != 0) {
        result.nError = rc;
        result.sError = gai_strerror(rc);
        return result;
    }
    for (const addrinfo* a = list; a; a = a->ai_next) {
        char text[INET6_ADDRSTRLEN] = {};
        const void* where = nullptr;
        if (a->ai_family == AF_INET)
            where = &reinterpret_cast<const sockaddr_in*>(a->ai_addr)->sin_addr;
        else if (a->ai_family == AF_INET6)
            where = &reinterpret_cast<const sockaddr_in6*>(a->ai_addr)->sin6_addr;
        if (where && inet_ntop(a->ai_family, where, text, sizeof text)) {
            std::string s = text;
            bool bSeen = false;
            for (const std::string& sKnown : result.addresses)
                bSeen = bSeen || sKnown == s;
            if (!bSeen)
                result.addresses.push_back(std::move(s));
        }
    }
    freeaddrinfo(list);
    // A lookup that succeeds without a usable address is turned into a failure, so that an empty
    // list comes with an error code.
    if (result.addresses.empty()) {
        result.nError = EAI_NONAME;
        result.sError = gai_strerror(EAI_NONAME);
    }
    return result;
}

} // namespace

struct HttpProbeResolver::Shared
{
    std::mutex mutex;
    std::function<void()> wake;
    bool bClosed = false;
    unsigned nRunning = 0;
    std::deque<Job> jobs;
    std::vector<Result> results;
};

namespace {

void RunJobs(std::shared_ptr<HttpProbeResolver::Shared> shared, Job job);

// Starts a thread for the job; with none to be had, the job is done here.
void Launch(const std::shared_ptr<HttpProbeResolver::Shared>& shared, Job job)
{
    try {
        // The job is copied into the thread, not moved, because the handler still needs it when no
        // thread can be started; the lookup then blocks the caller of Resolve.
        std::thread(RunJobs, shared, job).detach();
    } catch (const std::system_error&) {
        HttpProbeResolver::Result result = Lookup(job);
        std::lock_guard lock(shared->mutex);
        --shared->nRunning;
        shared->results.push_back(std::move(result));
    }
}

// A thread's work: its job, then those waiting, one after the other.
void RunJobs(std::shared_ptr<HttpProbeResolver::Shared> shared, Job job)
{
    while (true) {
        HttpProbeResolver::Result result = Lookup(job);
        // Taken after the lookup and released at the end of each round, so a slow name does not
        // hold the lock. wake runs under it and must not call Resolve or Take, which lock the same
        // mutex.
        std::lock_guard lock(shared->mutex);
        if (shared->bClosed)
            return;
        shared->results.push_back(std::move(result));
        shared->wake();
        // Finding the queue empty and giving up the place in nRunning happen under one lock, so
        // Resolve cannot queue a job in between that no thread would pick up.
        if (shared->jobs.empty()) {
            --shared->nRunning;
            return;
        }
        job = std::move(shared->jobs.front());
        shared->jobs.pop_front();
    }
}

} // namespace

HttpProbeResolver::HttpProbeResolver(std::function<void()> wake)
    : mShared(std::make_shared<Shared>())
{
    mShared->wake = std::move(wake);
}

HttpProbeResolver::~HttpProbeResolver()
{
    // Waits for a wake in progress, so that what wake refers to may go once the destructor has
    // returned.
    std::lock_guard lock(mShared->mutex);
    mShared->bClosed = true;
    mShared->jobs.clear();
}

void HttpProbeResolver::Resolve(uint32_t nName, const std::string& sHost, const std::string& sPort)
{
    Job job { nName, sHost, sPort };
    {
        std::lock_guard lock(mShared->mutex);
        if (mShared->nRunning >= kThreads) {
            mShared->jobs.push_back(std::move(job));
            return;
        }
        ++mShared->nRunning;
    }
    Launch(mShared, std::move(job));
}

void HttpProbeResolver::Take(std::vector<Result>& results)
{
    std::lock_guard lock(mShared->mutex);
    for (Result& r : mShared->results)
        results.push_back(std::move(r));
    mShared->results.clear();
}

} // namespace platform
