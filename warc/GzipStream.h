#pragma once
// Gzip members inflated as a stream (ISA-L's igzip): a member at a time, its bytes handed out in
// pieces as they come, so that no member has to stand whole in memory and a member's end is
// known the moment its trailer is read. One stream serves any number of members: Restart begins
// the next one. The library is loaded when the first member is inflated; without it, every
// member is Unavailable (Unavailable() says why).

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

struct inflate_state;

namespace platform {
struct IgzipApi;
}

namespace warc {

class GzipStream
{
public:
    // The most bytes the library reads ahead, and may give back at a member's end.
    static constexpr size_t kReadAhead = 16;

    GzipStream();
    ~GzipStream();
    GzipStream(const GzipStream&) = delete;
    GzipStream& operator=(const GzipStream&) = delete;

    // A new member begins with the next byte given.
    void Restart();

    enum class Step {
        More, // all input taken or all room used: call again with more of either
        MemberEnd, // the member's trailer was read; in holds the bytes after it
        Corrupt, // not a gzip member, or its data or checksum is wrong
        Unavailable, // the library could not be loaded: nothing was taken or written
    };
    // Inflates from the front of in (which is set to what was not taken) into out, at most
    // nRoom bytes; nWritten says how many were written. At a member's end, in may begin up to
    // kReadAhead bytes before where it began, in the bytes given to earlier calls, which the
    // caller keeps before the input it gives.
    Step Inflate(std::string_view& in, char* out, size_t nRoom, size_t& nWritten);

    // Why the library could not be loaded, naming it; empty while it could.
    const std::string& Unavailable() const { return msUnavailable; }

private:
    bool Loaded();

    std::unique_ptr<inflate_state> mState;
    const platform::IgzipApi* mpApi = nullptr;
    bool mbTried = false;
    std::string msUnavailable;
};

// True when the bytes begin as a gzip member does (its magic and the method deflate).
inline bool LooksLikeGzip(std::string_view s)
{
    return s.size() >= 3 && s[0] == '\x1f' && s[1] == '\x8b' && s[2] == '\x08';
}

} // namespace warc
