#include "platform/HttpProbe.h"

#include "platform/DirectoryWalk.h"
#include "platform/HttpProbeCurlApi.h"
#include "platform/HttpProbeFailure.h"
#include "platform/HttpProbeResolver.h"
#include "platform/HttpProbeServers.h"

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <queue>
#include <unordered_map>

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

// Changes ASCII letters alone, whatever the locale; other bytes, such as those of UTF-8 sequences,
// pass through as they are.
std::string Lower(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// With a proxy, the proxy resolves the names and every connection goes to it.
bool ProxyInEnvironment()
{
    for (const char* sName :
         { "http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY" }) {
        const char* sValue = std::getenv(sName);
        if (sValue && *sValue)
            return true;
    }
    return false;
}

// The library answers these names itself, with its loopback addresses, and asks no resolver.
bool IsLocalhost(const std::string& sHost)
{
    return sHost == "localhost" || sHost.ends_with(".localhost");
}

// An address as written in a URL's host ("127.0.0.1", "[::1]"), in its one numeric form; empty
// for a name.
std::string NumericAddress(const std::string& sHost)
{
    unsigned char bytes[16];
    char text[INET6_ADDRSTRLEN] = {};
    if (inet_pton(AF_INET, sHost.c_str(), bytes) == 1)
        return inet_ntop(AF_INET, bytes, text, sizeof text) ? text : sHost;
    if (sHost.size() > 2 && sHost.front() == '[' && sHost.back() == ']') {
        const std::string sInner = sHost.substr(1, sHost.size() - 2);
        if (inet_pton(AF_INET6, sInner.c_str(), bytes) == 1
            && inet_ntop(AF_INET6, bytes, text, sizeof text))
            return text;
        return sInner; // with a zone, say: only this spelling names it
    }
    return {};
}

// Whether a header of --header carries credentials, which go to the URL's own origin only.
bool IsCredentialHeader(const std::string& sHeader)
{
    const std::string sName = Lower(sHeader.substr(0, sHeader.find(':')));
    return sName == "authorization" || sName == "cookie";
}

// One request, from Start to its answer. Its easy handle, while it runs, is one of the probe's.
struct Transfer
{
    HttpProbeServers* servers = nullptr;
    uint64_t nId = 0;
    HttpRequest request;
    std::string sUrl; // as asked: without credentials when not for its own origin
    Clock::time_point deadline;
    uint32_t nName = 0;
    CURL* easy = nullptr; // while it runs
    bool bReserved = false; // a connection is counted for it until it opens one
    bool bEndedByUs = false; // the write callback stopped the transfer on purpose
    bool bHeadersTooLarge = false;
    size_t nHeaderBytes = 0;
    size_t nMaxHeaderBytes = 0;
    size_t nMaxBody = 0;
    size_t* pBodiesBytes = nullptr; // the bytes of all bodies kept now
    size_t nMaxBodies = 0;
    std::string sBody;
    bool bBodyCut = false;
    char error[CURL_ERROR_SIZE] = {};
};

size_t WriteBody(char* data, size_t, size_t nBytes, void* user)
{
    auto* t = static_cast<Transfer*>(user);
    if (!t->request.bKeepBody) {
        // The status is known once the body begins; nothing of it is wanted.
        t->bEndedByUs = true;
        return 0;
    }
    const size_t nRoom = std::min(t->nMaxBody - t->sBody.size(),
                                  t->nMaxBodies - std::min(t->nMaxBodies, *t->pBodiesBytes));
    if (nBytes > nRoom) {
        t->sBody.append(data, nRoom);
        *t->pBodiesBytes += nRoom;
        t->bBodyCut = true;
        t->bEndedByUs = true;
        return 0;
    }
    t->sBody.append(data, nBytes);
    *t->pBodiesBytes += nBytes;
    return nBytes;
}

// Counts the header lines' bytes; past the limit the transfer ends.
size_t CountHeader(char*, size_t, size_t nBytes, void* user)
{
    auto* t = static_cast<Transfer*>(user);
    t->nHeaderBytes += nBytes;
    if (t->nHeaderBytes > t->nMaxHeaderBytes) {
        t->bHeadersTooLarge = true;
        return 0;
    }
    return nBytes;
}

// The probe opens and closes the connections' sockets itself, so that it knows which are open
// to which server.
curl_socket_t OpenSocket(void* user, curlsocktype, curl_sockaddr* address)
{
    auto* t = static_cast<Transfer*>(user);
    const int fd = socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
    if (fd < 0)
        return CURL_SOCKET_BAD;
    t->servers->Opened(fd, t->nName, t->bReserved);
    t->bReserved = false;
    return fd;
}

int CloseSocket(void* user, curl_socket_t fd)
{
    static_cast<HttpProbeServers*>(user)->Closed(fd);
    return close(fd);
}

class CurlProbe final : public HttpProbe
{
public:
    CurlProbe(const CurlApi& api, const HttpSettings& settings)
        : mApi(api), mSettings(settings),
          mServers(settings.nHostConnections, settings.nRequestsPerSecond),
          mProxy(ProxyInEnvironment())
    {
        mMulti = mApi.curl_multi_init();
        mApi.curl_multi_setopt(mMulti, CURLMOPT_MAX_HOST_CONNECTIONS,
                               static_cast<long>(settings.nHostConnections));
        mApi.curl_multi_setopt(mMulti, CURLMOPT_MAX_TOTAL_CONNECTIONS,
                               static_cast<long>(settings.nTotalConnections));
        // Idle connections are kept for every slot, so that each host's connections are used
        // again instead of being closed when another host's request ends.
        mApi.curl_multi_setopt(mMulti, CURLMOPT_MAXCONNECTS,
                               static_cast<long>(settings.nTotalConnections));
        for (const std::string& sHeader : settings.headers) {
            mOwnHeaders = mApi.curl_slist_append(mOwnHeaders, sHeader.c_str());
            if (!IsCredentialHeader(sHeader))
                mOtherHeaders = mApi.curl_slist_append(mOtherHeaders, sHeader.c_str());
        }
        const curl_version_info_data* version = mApi.curl_version_info(CURLVERSION_NOW);
        mOpenSsl = version && version->ssl_version
            && std::strncmp(version->ssl_version, "OpenSSL", 7) == 0;
        CURLM* multi = mMulti;
        const CurlApi* pApi = &mApi;
        mResolver = std::make_unique<HttpProbeResolver>(
            [multi, pApi] { pApi->curl_multi_wakeup(multi); });
    }

    ~CurlProbe() override
    {
        mResolver.reset(); // wakes the multi handle no more
        for (auto& [nId, t] : mTransfers)
            if (t->easy) {
                mApi.curl_multi_remove_handle(mMulti, t->easy);
                mApi.curl_easy_cleanup(t->easy);
            }
        for (CURL* e : mSpare)
            mApi.curl_easy_cleanup(e);
        mApi.curl_multi_cleanup(mMulti); // closes the connections: the servers are still here
        for (Name& n : mNames) {
            mApi.curl_slist_free_all(n.pin);
            mApi.curl_slist_free_all(n.ownHeaders);
            mApi.curl_slist_free_all(n.otherHeaders);
        }
        mApi.curl_slist_free_all(mOwnHeaders);
        mApi.curl_slist_free_all(mOtherHeaders);
    }

    void Start(const HttpRequest& request) override
    {
        auto t = std::make_unique<Transfer>();
        t->servers = &mServers;
        t->nId = mNextId++;
        t->request = request;
        t->deadline
            = Clock::now() + std::chrono::milliseconds(std::max<int64_t>(1, request.nTimeoutMs));
        std::string sHost, sPort, sError;
        if (!Prepare(request, t->sUrl, sHost, sPort, sError)) {
            HttpAnswer a;
            a.nTag = request.nTag;
            a.failure = HttpFailure::BadUrl;
            a.nCode = CURLE_URL_MALFORMAT;
            a.sDetail = sError;
            mAnswers.push_back(std::move(a));
            return;
        }
        const uint32_t nName = mServers.Name(sHost + ":" + sPort);
        if (nName >= mNames.size())
            mNames.resize(nName + 1);
        t->nName = nName;
        if (!mSettings.hostHeaders.empty() && !mNames[nName].bHeaders)
            MakeHostHeaders(mNames[nName], sHost);
        const uint64_t nId = t->nId;
        mDeadlines.emplace(t->deadline, nId);
        mTransfers.emplace(nId, std::move(t));
        Name& n = mNames[nName];
        switch (n.state) {
        case Name::State::Ready:
            mServers.Queue(nName, nId);
            break;
        case Name::State::Failed:
            Fail(nId, HttpFailure::Resolve, n.nError, n.sError);
            break;
        case Name::State::Resolving:
            n.waiting.push_back(nId);
            break;
        case Name::State::New:
            n.waiting.push_back(nId);
            Resolve(nName, sHost, sPort);
            break;
        }
    }

    void Wait(int nWaitMs, std::vector<HttpAnswer>& done) override
    {
        Advance();
        int nRunning = 0;
        mApi.curl_multi_perform(mMulti, &nRunning);
        Collect(done);
        TakeAnswers(done);
        if (!done.empty() || mTransfers.empty())
            return;
        mApi.curl_multi_poll(mMulti, nullptr, 0, PollMs(nWaitMs), nullptr);
        Advance();
        mApi.curl_multi_perform(mMulti, &nRunning);
        Collect(done);
        TakeAnswers(done);
    }

    bool ParseUrl(const std::string& sUrl, HttpUrl& url, std::string& sError) override
    {
        CURLU* u = mApi.curl_url();
        const CURLUcode rc = mApi.curl_url_set(u, CURLUPART_URL, sUrl.c_str(), 0);
        bool bOk = rc == CURLUE_OK;
        if (!bOk)
            sError = mApi.curl_url_strerror(rc);
        std::string sScheme;
        if (bOk) {
            sScheme = Part(u, CURLUPART_SCHEME, 0);
            if (sScheme != "http" && sScheme != "https") {
                sError = "weder http noch https";
                bOk = false;
            }
        }
        if (bOk) {
            // Host names are the same in any case; the library keeps the case as written.
            char* host = nullptr;
            if (mApi.curl_url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK) {
                url.sHost = Lower(host);
                mApi.curl_url_set(u, CURLUPART_HOST, url.sHost.c_str(), 0);
            } else {
                sError = "ohne Rechnernamen";
                bOk = false;
            }
            mApi.curl_free(host);
        }
        if (bOk) {
            mApi.curl_url_set(u, CURLUPART_FRAGMENT, nullptr, 0);
            char* full = nullptr;
            if (mApi.curl_url_get(u, CURLUPART_URL, &full, 0) == CURLUE_OK) {
                url.sUrl = full;
            } else {
                sError = "nicht lesbar";
                bOk = false;
            }
            mApi.curl_free(full);
            url.sOrigin
                = sScheme + "://" + url.sHost + ":" + Part(u, CURLUPART_PORT, CURLU_DEFAULT_PORT);
        }
        mApi.curl_url_cleanup(u);
        return bOk;
    }

private:
    struct Name
    {
        enum class State { New, Resolving, Ready, Failed };
        State state = State::New;
        curl_slist* pin = nullptr; // the addresses resolved, for the library to use
        // The headers of requests to this host, when some are sent to matching hosts only: to
        // its own origin and to others (made at its first request).
        bool bHeaders = false;
        curl_slist* ownHeaders = nullptr;
        curl_slist* otherHeaders = nullptr;
        std::vector<uint64_t> waiting; // requests started while it is resolved
        int nError = 0;
        std::string sError;
    };

    // The header lists of requests to sHost: every header for all hosts, and those for the hosts
    // whose pattern sHost matches.
    void MakeHostHeaders(Name& n, const std::string& sHost)
    {
        n.bHeaders = true;
        auto add = [&](const std::string& sHeader) {
            n.ownHeaders = mApi.curl_slist_append(n.ownHeaders, sHeader.c_str());
            if (!IsCredentialHeader(sHeader))
                n.otherHeaders = mApi.curl_slist_append(n.otherHeaders, sHeader.c_str());
        };
        for (const std::string& sHeader : mSettings.headers)
            add(sHeader);
        for (const auto& [sPattern, sHeader] : mSettings.hostHeaders)
            if (MatchesPattern(sPattern, sHost))
                add(sHeader);
    }

    // A part of a parsed URL, empty when it has none.
    std::string Part(CURLU* u, CURLUPart part, unsigned nFlags)
    {
        char* s = nullptr;
        std::string sPart;
        if (mApi.curl_url_get(u, part, &s, nFlags) == CURLUE_OK && s)
            sPart = s;
        mApi.curl_free(s);
        return part == CURLUPART_SCHEME || part == CURLUPART_HOST ? Lower(sPart) : sPart;
    }

    // The URL as it will be asked, its host and port; false with sError when it cannot be.
    bool Prepare(const HttpRequest& request, std::string& sUrl, std::string& sHost,
                 std::string& sPort, std::string& sError)
    {
        CURLU* u = mApi.curl_url();
        const CURLUcode rc = mApi.curl_url_set(u, CURLUPART_URL, request.sUrl.c_str(), 0);
        bool bOk = rc == CURLUE_OK;
        if (!bOk)
            sError = mApi.curl_url_strerror(rc);
        if (bOk) {
            const std::string sScheme = Part(u, CURLUPART_SCHEME, 0);
            // The name as it is resolved: an international one in its ASCII form.
            sHost = Part(u, CURLUPART_HOST, CURLU_PUNYCODE);
            if (sHost.empty()) // a library without that form, or without international names
                sHost = Part(u, CURLUPART_HOST, 0);
            sPort = Part(u, CURLUPART_PORT, CURLU_DEFAULT_PORT);
            bOk = (sScheme == "http" || sScheme == "https") && !sHost.empty();
            if (!bOk)
                sError = mApi.curl_easy_strerror(CURLE_UNSUPPORTED_PROTOCOL);
        }
        sUrl = request.sUrl;
        if (bOk && !request.bOwnOrigin
            && (!Part(u, CURLUPART_USER, 0).empty() || !Part(u, CURLUPART_PASSWORD, 0).empty())) {
            // The user name and password of a URL are for its own origin.
            mApi.curl_url_set(u, CURLUPART_USER, nullptr, 0);
            mApi.curl_url_set(u, CURLUPART_PASSWORD, nullptr, 0);
            sUrl = Part(u, CURLUPART_URL, 0);
        }
        mApi.curl_url_cleanup(u);
        return bOk;
    }

    // Finds the server of a new name: at once for an address, for the library's own loopback
    // names and behind a proxy; in a thread of the resolver otherwise.
    void Resolve(uint32_t nName, const std::string& sHost, const std::string& sPort)
    {
        if (mProxy) {
            Resolved(nName, { "proxy for " + sHost + ":" + sPort }, {});
            return;
        }
        if (const std::string sAddress = NumericAddress(sHost); !sAddress.empty()) {
            Resolved(nName, { sAddress + " " + sPort }, {});
            return;
        }
        if (IsLocalhost(sHost)) {
            Resolved(nName, { "127.0.0.1 " + sPort, "::1 " + sPort }, {});
            return;
        }
        mNames[nName].state = Name::State::Resolving;
        mHostOf[nName] = sHost + ":" + sPort;
        mResolver->Resolve(nName, sHost, sPort);
    }

    // The name's servers known (sPin: the library's entry for its addresses, empty for none):
    // its requests queue for them.
    void Resolved(uint32_t nName, const std::vector<std::string>& servers, const std::string& sPin)
    {
        Name& n = mNames[nName];
        n.state = Name::State::Ready;
        if (!sPin.empty())
            n.pin = mApi.curl_slist_append(nullptr, sPin.c_str());
        mServers.Resolve(nName, servers);
        for (const uint64_t nId : n.waiting)
            mServers.Queue(nName, nId);
        n.waiting.clear();
    }

    // What the resolver found since the last call, requests whose time ran out before they
    // could start, and the requests that may start now.
    void Advance()
    {
        std::vector<HttpProbeResolver::Result> results;
        mResolver->Take(results);
        for (HttpProbeResolver::Result& r : results) {
            const std::string sHost = std::move(mHostOf[r.nName]);
            mHostOf.erase(r.nName);
            if (r.addresses.empty()) {
                Name& n = mNames[r.nName];
                n.state = Name::State::Failed;
                n.nError = r.nError;
                n.sError = r.sError;
                for (const uint64_t nId : n.waiting)
                    Fail(nId, HttpFailure::Resolve, n.nError, n.sError);
                n.waiting.clear();
                continue;
            }
            const std::string sPort = sHost.substr(sHost.rfind(':') + 1);
            std::vector<std::string> servers;
            std::string sPin = sHost + ":";
            for (const std::string& sAddress : r.addresses) {
                servers.push_back(sAddress + " " + sPort);
                const bool bSix = sAddress.find(':') != std::string::npos;
                sPin += (servers.size() > 1 ? "," : "") + (bSix ? "[" + sAddress + "]" : sAddress);
            }
            Resolved(r.nName, servers, sPin);
        }
        const Clock::time_point now = Clock::now();
        while (!mDeadlines.empty() && mDeadlines.top().first <= now) {
            const uint64_t nId = mDeadlines.top().second;
            mDeadlines.pop();
            const auto it = mTransfers.find(nId);
            if (it == mTransfers.end() || it->second->easy)
                continue; // answered, or running with the library's own timeout
            Name& n = mNames[it->second->nName];
            if (n.state == Name::State::Resolving)
                std::erase(n.waiting, nId);
            else
                mServers.Cancel(nId);
            Fail(nId, HttpFailure::Timeout, 0, {});
        }
        std::vector<HttpProbeServers::Go> starts;
        std::vector<int> shut;
        mServers.Next(now, starts, shut);
        // An idle connection shut so: the library finds it closed when it looks at it next.
        for (const int fd : shut)
            shutdown(fd, SHUT_RDWR);
        for (const HttpProbeServers::Go& go : starts)
            Begin(*mTransfers.at(go.nId), go.bReserved, now);
    }

    // How long a poll may wait: until the next request's time runs out or the rate lets one
    // start, at most nWaitMs.
    int PollMs(int nWaitMs) const
    {
        Clock::time_point until = Clock::now() + std::chrono::milliseconds(std::max(0, nWaitMs));
        if (!mDeadlines.empty())
            until = std::min(until, mDeadlines.top().first);
        until = std::min(until, mServers.NextWake());
        const auto nMs
            = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
        return static_cast<int>(std::clamp<int64_t>(nMs + 1, 0, std::max(0, nWaitMs)));
    }

    void Begin(Transfer& t, bool bReserved, Clock::time_point now)
    {
        if (!mSpare.empty()) {
            t.easy = mSpare.back();
            mSpare.pop_back();
        } else {
            t.easy = mApi.curl_easy_init();
        }
        t.bReserved = bReserved;
        t.nMaxHeaderBytes = mSettings.nMaxHeaderBytes;
        t.nMaxBody = t.request.nMaxBody > 0 ? std::min(t.request.nMaxBody, mSettings.nMaxBody)
                                            : mSettings.nMaxBody;
        t.pBodiesBytes = &mBodiesBytes;
        t.nMaxBodies = mSettings.nMaxBodies;
        CURL* e = t.easy;
        mApi.curl_easy_setopt(e, CURLOPT_URL, t.sUrl.c_str());
        if (t.request.method == HttpMethod::Head)
            mApi.curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
        else
            mApi.curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
        mApi.curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        mApi.curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
        const auto nLeftMs
            = std::chrono::duration_cast<std::chrono::milliseconds>(t.deadline - now).count();
        mApi.curl_easy_setopt(e, CURLOPT_TIMEOUT_MS,
                              static_cast<long>(std::max<int64_t>(1, nLeftMs)));
        mApi.curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        // A name still being resolved by the library when the run ends is not waited for.
        mApi.curl_easy_setopt(e, CURLOPT_QUICK_EXIT, 1L);
        mApi.curl_easy_setopt(e, CURLOPT_USERAGENT, mSettings.sUserAgent.c_str());
        const Name& name = mNames[t.nName];
        curl_slist* headers = !name.bHeaders ? (t.request.bOwnOrigin ? mOwnHeaders : mOtherHeaders)
            : t.request.bOwnOrigin           ? name.ownHeaders
                                             : name.otherHeaders;
        if (headers)
            mApi.curl_easy_setopt(e, CURLOPT_HTTPHEADER, headers);
        if (!mSettings.sCaFile.empty())
            mApi.curl_easy_setopt(e, CURLOPT_CAINFO, mSettings.sCaFile.c_str());
        if (mSettings.bInsecure) {
            mApi.curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 0L);
            mApi.curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 0L);
        }
        if (curl_slist* pin = mNames[t.nName].pin)
            mApi.curl_easy_setopt(e, CURLOPT_RESOLVE, pin);
        // Compressed bodies are welcome; the limit counts the bytes after decoding.
        mApi.curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
        mApi.curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &WriteBody);
        mApi.curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
        mApi.curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &CountHeader);
        mApi.curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);
        mApi.curl_easy_setopt(e, CURLOPT_OPENSOCKETFUNCTION, &OpenSocket);
        mApi.curl_easy_setopt(e, CURLOPT_OPENSOCKETDATA, &t);
        mApi.curl_easy_setopt(e, CURLOPT_CLOSESOCKETFUNCTION, &CloseSocket);
        mApi.curl_easy_setopt(e, CURLOPT_CLOSESOCKETDATA, &mServers);
        mApi.curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.error);
        mApi.curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
        mApi.curl_multi_add_handle(mMulti, e);
    }

    // Answers a request that never ran, or no more runs.
    void Fail(uint64_t nId, HttpFailure failure, int nCode, const std::string& sDetail)
    {
        const auto it = mTransfers.find(nId);
        HttpAnswer a;
        a.nTag = it->second->request.nTag;
        a.failure = failure;
        a.nCode = nCode;
        a.sDetail = sDetail;
        mTransfers.erase(it);
        mAnswers.push_back(std::move(a));
    }

    void TakeAnswers(std::vector<HttpAnswer>& done)
    {
        for (HttpAnswer& a : mAnswers)
            done.push_back(std::move(a));
        mAnswers.clear();
    }

    // Appends the answers of the transfers that ended.
    void Collect(std::vector<HttpAnswer>& done)
    {
        int nLeft = 0;
        while (CURLMsg* msg = mApi.curl_multi_info_read(mMulti, &nLeft)) {
            if (msg->msg != CURLMSG_DONE)
                continue;
            CURL* e = msg->easy_handle;
            const CURLcode code = msg->data.result;
            Transfer* t = nullptr;
            mApi.curl_easy_getinfo(e, CURLINFO_PRIVATE, &t);
            HttpAnswer a = AnswerOf(*t, code);
            mBodiesBytes -= std::min(mBodiesBytes, t->sBody.size() + a.sBody.size());
            mServers.Ended(t->nName, t->bReserved);
            mApi.curl_multi_remove_handle(mMulti, e);
            mApi.curl_easy_reset(e); // it points into the transfer no more
            mSpare.push_back(e);
            mTransfers.erase(t->nId);
            done.push_back(std::move(a));
        }
    }

    HttpAnswer AnswerOf(Transfer& t, CURLcode code)
    {
        CURL* e = t.easy;
        HttpAnswer a;
        a.nTag = t.request.nTag;
        long nStatus = 0;
        mApi.curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &nStatus);
        a.nStatus = static_cast<int>(nStatus);
        if (code == CURLE_WRITE_ERROR && t.bHeadersTooLarge) {
            a.failure = HttpFailure::HeadersTooLarge; // by our limit: no code of the library's
            return a;
        } else if (code == CURLE_WRITE_ERROR && t.bEndedByUs) {
            a.failure = HttpFailure::None;
        } else {
            long nErrno = 0;
            mApi.curl_easy_getinfo(e, CURLINFO_OS_ERRNO, &nErrno);
            a.failure = FailureOf(code, nErrno);
        }
        if (a.failure != HttpFailure::None) {
            a.nCode = static_cast<int>(code);
            a.sDetail = t.error[0] ? t.error : mApi.curl_easy_strerror(code);
            if (a.failure == HttpFailure::Tls) {
                long nVerify = 0;
                mApi.curl_easy_getinfo(e, CURLINFO_SSL_VERIFYRESULT, &nVerify);
                a.tlsCause = TlsCauseOf(code, nVerify, mOpenSsl);
            }
            return a;
        }
        char* s = nullptr;
        if (mApi.curl_easy_getinfo(e, CURLINFO_REDIRECT_URL, &s) == CURLE_OK && s)
            a.sRedirect = s;
        s = nullptr;
        if (mApi.curl_easy_getinfo(e, CURLINFO_CONTENT_TYPE, &s) == CURLE_OK && s) {
            std::string sType = s;
            sType = sType.substr(0, sType.find(';'));
            while (!sType.empty() && (sType.back() == ' ' || sType.back() == '\t'))
                sType.pop_back();
            a.sContentType = Lower(sType);
        }
        curl_off_t nRetry = 0;
        if (mApi.curl_easy_getinfo(e, CURLINFO_RETRY_AFTER, &nRetry) == CURLE_OK && nRetry > 0)
            a.retryAfterSeconds = static_cast<int64_t>(nRetry);
        a.sBody = std::move(t.sBody);
        a.bBodyCut = t.bBodyCut;
        return a;
    }

    const CurlApi& mApi;
    const HttpSettings mSettings;
    HttpProbeServers mServers; // before the multi handle: its connections close into it
    const bool mProxy;
    bool mOpenSsl = false;
    CURLM* mMulti = nullptr;
    curl_slist* mOwnHeaders = nullptr; // --header, for a URL's own origin
    curl_slist* mOtherHeaders = nullptr; // the same without credentials
    std::unique_ptr<HttpProbeResolver> mResolver;
    std::vector<Name> mNames; // by the servers' name index
    std::unordered_map<uint32_t, std::string> mHostOf; // "host:port" of names being resolved
    std::unordered_map<uint64_t, std::unique_ptr<Transfer>> mTransfers; // started, not answered
    using Deadline = std::pair<Clock::time_point, uint64_t>;
    std::priority_queue<Deadline, std::vector<Deadline>, std::greater<Deadline>> mDeadlines;
    std::vector<HttpAnswer> mAnswers; // of requests that never ran
    std::vector<CURL*> mSpare;
    uint64_t mNextId = 0;
    size_t mBodiesBytes = 0;
};

} // namespace

// On failure probe is left as it was. Further probes share the loaded library but not their
// connections or limits.
Status OpenHttpProbe(const HttpSettings& settings, std::unique_ptr<HttpProbe>& probe)
{
    std::string sError;
    const CurlApi* api = LoadCurl(sError);
    if (!api)
        return Status::Error("load", "libcurl.so.4", sError);
    probe = std::make_unique<CurlProbe>(*api, settings);
    return Status::Ok();
}

} // namespace platform
