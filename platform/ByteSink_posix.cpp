/*
 * Gathers small pieces for a file descriptor in mBuffer and sends everything through WriteAll,
 * whose mFailed stops all later writes, while a second sink escapes control bytes line by line
 * before handing them on.
 */
#include "platform/ByteSink.h"

#include "text/ControlEscape.h"

#include <cerrno>
#include <cstring>
#include <sys/ioctl.h>
#include <unistd.h>

namespace platform {

bool FdSink::Write(std::string_view sBytes)
{
    if (mFailed)
        return false;
    if (mBuffered && sBytes.size() <= sizeof mBuffer - mHeld) {
        std::memcpy(mBuffer + mHeld, sBytes.data(), sBytes.size());
        mHeld += sBytes.size();
        return true;
    }
    // What is held goes out first to keep the order: after 4000 and 96 bytes fill the buffer, one
    // more byte flushes those 4096 and is then written directly.
    return Flush() && WriteAll(sBytes.data(), sBytes.size());
}

bool FdSink::Flush()
{
    const size_t n = mHeld;
    mHeld = 0;
    return !mFailed && WriteAll(mBuffer, n);
}

bool FdSink::IsTerminal() const
{
    return ::isatty(mFd) == 1;
}

unsigned FdSink::Columns() const
{
    winsize size {};
    if (::ioctl(mFd, TIOCGWINSZ, &size) != 0)
        return 0;
    return size.ws_col;
}

bool ControlEscapingSink::Write(std::string_view sBytes)
{
    std::string sEscaped;
    while (!sBytes.empty()) {
        const size_t nEnd = sBytes.find('\n');
        sEscaped += text::EscapeControls(sBytes.substr(0, nEnd));
        if (nEnd == std::string_view::npos)
            break;
        sEscaped += '\n';
        sBytes.remove_prefix(nEnd + 1);
    }
    return mTo.Write(sEscaped);
}

bool FdSink::WriteAll(const char* p, size_t n)
{
    while (n > 0) {
        const ssize_t put = ::write(mFd, p, n);
        if (put < 0 && errno == EINTR)
            continue;
        // A write that takes nothing counts as a failure too, or the loop could spin without end.
        if (put <= 0) {
            mFailed = true;
            return false;
        }
        p += put;
        n -= static_cast<size_t>(put);
    }
    return true;
}

} // namespace platform
