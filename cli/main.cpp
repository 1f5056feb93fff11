// linzor-report: the analysis of one HTML file, printed instead of opened.
//
// Standard output and standard error are written with write(2) through a small stream buffer
// of our own rather than through the library's standard streams: the command needs nothing of
// those but two byte sinks, and setting them up (eight streams with their buffers and locales)
// is a good part of a short run's start-up.

#include "cli/ReportCommand.h"

#include <cerrno>
#include <ostream>
#include <streambuf>
#include <unistd.h>

namespace {

class FdBuffer final : public std::streambuf
{
public:
    explicit FdBuffer(int fd) : mFd(fd) { setp(mBuffer, mBuffer + sizeof mBuffer); }
    ~FdBuffer() override { sync(); }
    FdBuffer(const FdBuffer&) = delete;
    FdBuffer& operator=(const FdBuffer&) = delete;

protected:
    int_type overflow(int_type c) override
    {
        if (!Drain())
            return traits_type::eof();
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }

    std::streamsize xsputn(const char* p, std::streamsize n) override
    {
        // A large block (the report) goes out directly, without a copy into the buffer.
        if (n > epptr() - pptr()) {
            if (!Drain() || !WriteAll(p, static_cast<size_t>(n)))
                return 0;
            return n;
        }
        traits_type::copy(pptr(), p, static_cast<size_t>(n));
        pbump(static_cast<int>(n));
        return n;
    }

    int sync() override { return Drain() ? 0 : -1; }

private:
    bool Drain()
    {
        const bool bOk = WriteAll(pbase(), static_cast<size_t>(pptr() - pbase()));
        setp(mBuffer, mBuffer + sizeof mBuffer);
        return bOk;
    }

    bool WriteAll(const char* p, size_t n)
    {
        while (n > 0) {
            const ssize_t put = ::write(mFd, p, n);
            if (put < 0 && errno == EINTR)
                continue;
            if (put <= 0)
                return false;
            p += put;
            n -= static_cast<size_t>(put);
        }
        return true;
    }

    int mFd;
    char mBuffer[4096];
};

} // namespace

int main(int argc, char** argv)
{
    FdBuffer outBuffer(STDOUT_FILENO);
    FdBuffer errBuffer(STDERR_FILENO);
    std::ostream out(&outBuffer);
    std::ostream err(&errBuffer);
    err.setf(std::ios::unitbuf); // a message shows at once, as on std::cerr
    const int nExit = RunReportCommand(std::vector<std::string>(argv + 1, argv + argc), out, err);
    out.flush();
    return nExit;
}
