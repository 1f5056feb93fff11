/*
 * Turns libcurl's multi interface into the probe that callers see. The library is loaded once, its
 * functions go into a shared table, and each probe made from it has its own multi handle, running
 * transfers and spare ones. A request is configured and queued by Start, but moves forward only
 * inside Wait, which drives the multi handle, lets WriteBody gather or stop bodies, and has
 * Collect turn finished transfers into answers. Collect then returns each easy handle to the spare
 * list for a later Start. All bodies under way draw on one byte counter held by the probe, so a
 * large body can shorten another.
 */
#include "platform/HttpProbe.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <algorithm>
#include <mutex>

namespace platform {
namespace {

// libcurl is opened at run time rather than linked: loading it and the thirty libraries it
// needs would cost every start of the command several times what a small page's report costs.
#define LINZOR_CURL_FUNCTIONS(X)                                                                   \
    X(curl_global_init)                                                                            \
    X(curl_easy_init)                                                                              \
    X(curl_easy_setopt)                                                                            \
    X(curl_easy_getinfo)                                                                           \
    X(curl_easy_reset)                                                                             \
    X(curl_easy_cleanup)                                                                           \
    X(curl_easy_strerror)                                                                          \
    X(curl_multi_init)                                                                             \
    X(curl_multi_setopt)                                                                           \
    X(curl_multi_add_handle)                                                                       \
    X(curl_multi_remove_handle)                                                                    \
    X(curl_multi_perform)                                                                          \
    X(curl_multi_poll)                                                                             \
    X(curl_multi_info_read)                                                                        \
    X(curl_multi_cleanup)                                                                          \
    X(curl_url)                                                                                    \
    X(curl_url_set)                                                                                \
    X(curl_url_get)                                                                                \
    X(curl_url_cleanup)                                                                            \
    X(curl_url_strerror)                                                                           \
    X(curl_free)

// The table of function pointers through which all libcurl calls go. It is generated from the
// function list, so a name added there gets its pointer here and its lookup in LoadCurl, and the
// two cannot drift apart.
struct CurlApi
{
// The type is taken from the curl header's own declaration, so a call through the pointer is
// checked like a direct one; decltype does not use the function, hence nothing needs linking.
#define LINZOR_CURL_POINTER(name) decltype(&::name) name = nullptr;
    LINZOR_CURL_FUNCTIONS(LINZOR_CURL_POINTER)
#undef LINZOR_CURL_POINTER
};

// The library, loaded and initialised once per process and kept to its end.
const CurlApi* LoadCurl(std::string& sError)
{
    static std::once_flag once;
    static CurlApi api;
    static std::string sLoadError;
    static bool bLoaded = false;
    // An early return from the lambda still counts as done for call_once. A failed load is
    // therefore remembered, and later calls report the same sLoadError without trying again.
    std::call_once(once, [] {
        // RTLD_NOW makes an unresolved symbol fail here, where it can be reported, rather than at
        // some later call. RTLD_LOCAL keeps the library's symbols from serving other libraries
        // loaded afterwards.
        void* lib = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (!lib) {
            const char* why = dlerror();
            sLoadError = why ? why : "libcurl.so.4 not found";
            return;
        }
#define LINZOR_CURL_LOAD(name)                                                                     \
    api.name = reinterpret_cast<decltype(&::name)>(dlsym(lib, #name));                             \
    if (!api.name) {                                                                               \
        sLoadError = "libcurl.so.4 lacks " #name;                                                  \
        return;                                                                                    \
    }
        // Stops at the first function that is missing, such as one an older libcurl does not have
        // yet. The table may then be half filled, but bLoaded stays false and no caller gets to
        // see it.
        LINZOR_CURL_FUNCTIONS(LINZOR_CURL_LOAD)
#undef LINZOR_CURL_LOAD
        if (api.curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
            sLoadError = "libcurl could not be initialised";
            return;
        }
        bLoaded = true;
    });
    if (!bLoaded) {
        sError = sLoadError;
        return nullptr;
    }
    return &api;
}

// Changes ASCII letters alone, whatever the locale; other bytes, such as those of UTF-8 sequences,
// pass through as they are.
std::string Lower(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// Groups libcurl's result codes by what they mean to the caller; a code not listed becomes Other.
// CURLE_WRITE_ERROR is among those, so Collect must recognise a transfer that WriteBody ended on
// purpose before it asks here.
HttpFailure FailureOf(CURLcode code)
{
    switch (code) {
    case CURLE_OK:
        return HttpFailure::None;
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
        return HttpFailure::BadUrl;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return HttpFailure::Resolve;
    case CURLE_COULDNT_CONNECT:
        return HttpFailure::Connect;
    case CURLE_OPERATION_TIMEDOUT:
        return HttpFailure::Timeout;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_USE_SSL_FAILED:
        return HttpFailure::Tls;
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
        return HttpFailure::Reset;
    default:
        return HttpFailure::Other;
    }
}

// One request under way. Its easy handle is used again for later requests.
struct Transfer
{
    // Owned, but not freed by this struct: the destructor of CurlProbe cleans it up, for running
    // and spare transfers alike.
    CURL* easy = nullptr;
    uint64_t nTag = 0;
    bool bKeepBody = false;
    bool bEndedByUs = false; // the write callback stopped the transfer on purpose
    size_t nMaxBody = 0;
    size_t* pBodiesBytes = nullptr; // the bytes of all bodies kept now
    size_t nMaxBodies = 0;
    std::string sBody;
    bool bBodyCut = false;
};

// Called by libcurl from within curl_multi_perform for each piece of a body. Returning fewer bytes
// than were given makes libcurl end the transfer with CURLE_WRITE_ERROR, which is how a body is
// stopped early.
size_t WriteBody(char* data, size_t, size_t nBytes, void* user)
{
    auto* t = static_cast<Transfer*>(user);
    if (!t->bKeepBody) {
        // The status is known once the body begins; nothing of it is wanted.
        t->bEndedByUs = true;
        return 0;
    }
    // The smaller of what this body and all bodies together may still take. With limits of 8 and
    // 64 MiB, 7 MiB in this body and 63.5 MiB in all, the first leaves 1 MiB and the second 0.5,
    // so 0.5 MiB fits. The inner min keeps the unsigned subtraction from wrapping.
    const size_t nRoom = std::min(t->nMaxBody - t->sBody.size(),
                                  t->nMaxBodies - std::min(t->nMaxBodies, *t->pBodiesBytes));
    // A piece that fills the room exactly is still taken whole; the body counts as cut only once a
    // byte more arrives.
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

class CurlProbe final : public HttpProbe
{
public:
    CurlProbe(const CurlApi& api, const HttpSettings& settings) : mApi(api), mSettings(settings)
    {
        mMulti = mApi.curl_multi_init();
        // The casts matter: the setopt functions are variadic, and libcurl reads a long for these
        // options.
        mApi.curl_multi_setopt(mMulti, CURLMOPT_MAX_HOST_CONNECTIONS,
                               static_cast<long>(settings.nHostConnections));
        mApi.curl_multi_setopt(mMulti, CURLMOPT_MAX_TOTAL_CONNECTIONS,
                               static_cast<long>(settings.nTotalConnections));
        // Idle connections are kept for every slot, so that each host's connections are used
        // again instead of being closed when another host's request ends.
        mApi.curl_multi_setopt(mMulti, CURLMOPT_MAXCONNECTS,
                               static_cast<long>(settings.nTotalConnections));
    }

    ~CurlProbe() override
    {
        // Each easy handle must leave the multi handle before it is cleaned up, and the multi
        // handle goes last. Requests still running are dropped without an answer.
        for (auto& t : mRunning) {
            mApi.curl_multi_remove_handle(mMulti, t->easy);
            mApi.curl_easy_cleanup(t->easy);
        }
        for (auto& t : mSpare)
            mApi.curl_easy_cleanup(t->easy);
        mApi.curl_multi_cleanup(mMulti);
    }

    // Does no network work itself. A URL that libcurl rejects is not reported here either; it
    // comes back from Wait as an answer with its failure set.
    void Start(uint64_t nTag, const std::string& sUrl, HttpMethod method, bool bKeepBody) override
    {
        std::unique_ptr<Transfer> t;
        if (!mSpare.empty()) {
            t = std::move(mSpare.back());
            mSpare.pop_back();
            // Clears the options of the earlier request, so that a HEAD's CURLOPT_NOBODY, for
            // example, does not carry over to a GET. Everything needed is set anew below.
            mApi.curl_easy_reset(t->easy);
        } else {
            t = std::make_unique<Transfer>();
            t->easy = mApi.curl_easy_init();
        }
        t->nTag = nTag;
        t->bKeepBody = bKeepBody;
        t->bEndedByUs = false;
        t->nMaxBody = mSettings.nMaxBody;
        // WriteBody is a plain function without access to the probe, so the transfer carries the
        // limits and a pointer to the shared counter.
        t->pBodiesBytes = &mBodiesBytes;
        t->nMaxBodies = mSettings.nMaxBodies;
        t->sBody.clear();
        t->bBodyCut = false;
        CURL* e = t->easy;
        // libcurl copies string options, so sUrl need not outlive this call.
        mApi.curl_easy_setopt(e, CURLOPT_URL, sUrl.c_str());
        if (method == HttpMethod::Head)
            mApi.curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
        else
            mApi.curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
        mApi.curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        // A redirect ends the request with its 3xx status; Collect reads its target.
        mApi.curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
        mApi.curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(mSettings.nTimeoutMs));
        // Keeps libcurl from using signals for its timeouts, which would disturb a program with
        // several threads.
        mApi.curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        mApi.curl_easy_setopt(e, CURLOPT_USERAGENT, mSettings.sUserAgent.c_str());
        if (!mSettings.sCaFile.empty())
            mApi.curl_easy_setopt(e, CURLOPT_CAINFO, mSettings.sCaFile.c_str());
        // Compressed bodies are welcome; the limit counts the bytes after decoding.
        mApi.curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
        mApi.curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &WriteBody);
        mApi.curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
        // Lets Collect find the transfer from the easy handle. This address and the one given to
        // WriteBody stay valid when the unique_ptr moves between the lists, since the Transfer
        // itself does not move.
        mApi.curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
        mApi.curl_multi_add_handle(mMulti, e);
        mRunning.push_back(std::move(t));
    }

    // Transfers are advanced first, and if that already yields answers, it returns without
    // sleeping. Nor does it sleep when nothing is running.
    void Wait(int nWaitMs, std::vector<HttpAnswer>& done) override
    {
        int nRunning = 0;
        mApi.curl_multi_perform(mMulti, &nRunning);
        if (!Collect(done) && !mRunning.empty()) {
            // Poll takes no negative timeout, hence the max.
            mApi.curl_multi_poll(mMulti, nullptr, 0, std::max(0, nWaitMs), nullptr);
            mApi.curl_multi_perform(mMulti, &nRunning);
            Collect(done);
        }
    }

    bool ParseUrl(const std::string& sUrl, HttpUrl& url, std::string& sError) override
    {
        CURLU* u = mApi.curl_url();
        // With no flags set, a missing scheme is not guessed, so "example.com/a" is refused.
        const CURLUcode rc = mApi.curl_url_set(u, CURLUPART_URL, sUrl.c_str(), 0);
        bool bOk = rc == CURLUE_OK;
        if (!bOk)
            sError = mApi.curl_url_strerror(rc);
        if (bOk) {
            char* scheme = nullptr;
            mApi.curl_url_get(u, CURLUPART_SCHEME, &scheme, 0);
            const std::string sScheme = scheme ? Lower(scheme) : std::string();
            mApi.curl_free(scheme);
            // libcurl also parses schemes it supports for other protocols, such as ftp, so these
            // are turned away here.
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
                // Written back into the handle so that the full URL read below has the lower-case
                // host too.
                mApi.curl_url_set(u, CURLUPART_HOST, url.sHost.c_str(), 0);
            } else {
                sError = "ohne Rechnernamen";
                bOk = false;
            }
            mApi.curl_free(host);
        }
        if (bOk) {
            // Setting a part to null removes it. URLs that differ only in their fragment thus
            // become equal.
            mApi.curl_url_set(u, CURLUPART_FRAGMENT, nullptr, 0);
            char* full = nullptr;
            if (mApi.curl_url_get(u, CURLUPART_URL, &full, 0) == CURLUE_OK) {
                url.sUrl = full;
            } else {
                sError = "nicht lesbar";
                bOk = false;
            }
            mApi.curl_free(full);
        }
        mApi.curl_url_cleanup(u);
        return bOk;
    }

private:
    // Appends the answers of the transfers that ended; true when there was one.
    bool Collect(std::vector<HttpAnswer>& done)
    {
        bool bAny = false;
        int nLeft = 0;
        while (CURLMsg* msg = mApi.curl_multi_info_read(mMulti, &nLeft)) {
            if (msg->msg != CURLMSG_DONE)
                continue;
            bAny = true;
            // Handle and result are read now because the message does not survive
            // curl_multi_remove_handle below.
            CURL* e = msg->easy_handle;
            const CURLcode code = msg->data.result;
            Transfer* t = nullptr;
            mApi.curl_easy_getinfo(e, CURLINFO_PRIVATE, &t);
            HttpAnswer a;
            a.nTag = t->nTag;
            long nStatus = 0;
            mApi.curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &nStatus);
            // Set for failures too: a body that times out after the status line has both a status
            // and a failure. It is 0 when no response came.
            a.nStatus = static_cast<int>(nStatus);
            // Stopping in WriteBody looks like an error to libcurl, but the answer is good: the
            // status is known and the wanted part of the body is there. Both conditions are
            // needed, as a transfer may also fail in another way.
            if (code == CURLE_WRITE_ERROR && t->bEndedByUs) {
                a.failure = HttpFailure::None;
            } else {
                a.failure = FailureOf(code);
                if (a.failure != HttpFailure::None)
                    a.sDetail = mApi.curl_easy_strerror(code);
            }
            if (a.failure == HttpFailure::None) {
                char* s = nullptr;
                if (mApi.curl_easy_getinfo(e, CURLINFO_REDIRECT_URL, &s) == CURLE_OK && s)
                    a.sRedirect = s;
                s = nullptr;
                if (mApi.curl_easy_getinfo(e, CURLINFO_CONTENT_TYPE, &s) == CURLE_OK && s) {
                    // "Text/HTML ; charset=utf-8" is cut at the semicolon to "Text/HTML ", loses
                    // its trailing space and becomes "text/html". Without a semicolon, find gives
                    // npos and substr keeps the whole.
                    std::string sType = s;
                    sType = sType.substr(0, sType.find(';'));
                    while (!sType.empty() && (sType.back() == ' ' || sType.back() == '\t'))
                        sType.pop_back();
                    a.sContentType = Lower(sType);
                }
                curl_off_t nRetry = 0;
                // libcurl gives 0 when there is no such header, so a wait of zero seconds is left
                // unset as well.
                if (mApi.curl_easy_getinfo(e, CURLINFO_RETRY_AFTER, &nRetry) == CURLE_OK
                    && nRetry > 0)
                    a.retryAfterSeconds = static_cast<int64_t>(nRetry);
                a.sBody = std::move(t->sBody);
                a.bBodyCut = t->bBodyCut;
            }
            // Gives this body's bytes back to the shared budget. They are in the answer after a
            // success and still in the transfer after a failure, so the sum covers both: 300 bytes
            // received are 300 returned either way.
            mBodiesBytes -= std::min(mBodiesBytes, t->sBody.size() + a.sBody.size());
            // A new string rather than clear(), which would let a spare transfer hold on to the
            // memory of a large body.
            t->sBody = std::string();
            mApi.curl_multi_remove_handle(mMulti, e);
            auto it = std::find_if(mRunning.begin(), mRunning.end(),
                                   [t](const auto& p) { return p.get() == t; });
            if (it != mRunning.end()) {
                // Keeps the handle for Start, then fills the gap with the last entry, which avoids
                // shifting the rest. The order of mRunning therefore means nothing.
                mSpare.push_back(std::move(*it));
                *it = std::move(mRunning.back());
                mRunning.pop_back();
            }
            done.push_back(std::move(a));
        }
        return bAny;
    }

    // Refers to the static table in LoadCurl, which lasts until the process ends.
    const CurlApi& mApi;
    const HttpSettings mSettings;
    CURLM* mMulti = nullptr;
    // Bytes of bodies held by running transfers. WriteBody adds and Collect subtracts, both within
    // Wait and without a lock, so a probe belongs to one thread at a time.
    size_t mBodiesBytes = 0;
    std::vector<std::unique_ptr<Transfer>> mRunning;
    std::vector<std::unique_ptr<Transfer>> mSpare;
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
