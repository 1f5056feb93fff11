/*
 * Fills a buffer from the first source that delivers all n bytes: the getrandom call, then
 * /dev/urandom, then a mix of process state. Each fallback starts again at the first byte, so
 * whatever a failed source left behind is overwritten.
 */
#include "platform/RandomBytes.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

namespace platform {

namespace {

bool FromGetrandom(unsigned char* p, size_t n)
{
    while (n > 0) {
        // A call may deliver fewer bytes than asked, so the loop moves on by what came.
        const ssize_t got = ::getrandom(p, n, 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        p += got;
        n -= static_cast<size_t>(got);
    }
    return true;
}

bool FromUrandom(unsigned char* p, size_t n)
{
    const int fd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    while (n > 0) {
        const ssize_t got = ::read(fd, p, n);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        p += got;
        n -= static_cast<size_t>(got);
    }
    ::close(fd);
    // n was counted down by each read, so an early break leaves it above zero.
    return n == 0;
}

// The last resort: whatever differs between processes and cannot be seen from outside, spread
// over the bytes by a multiplicative mix.
void FromProcess(unsigned char* p, size_t n)
{
    timespec ts {};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    uint64_t x = static_cast<uint64_t>(ts.tv_nsec) ^ (static_cast<uint64_t>(ts.tv_sec) << 30)
        ^ (static_cast<uint64_t>(::getpid()) << 40) ^ reinterpret_cast<uintptr_t>(&ts)
        ^ reinterpret_cast<uintptr_t>(&FromProcess);
    for (size_t i = 0; i < n; ++i) {
        x = (x ^ (x >> 31)) * 0x9E3779B97F4A7C15ull + i;
        // The top byte is taken because the high bits of a product depend on the most input bits.
        p[i] = static_cast<unsigned char>(x >> 56);
    }
}

} // namespace

void RandomBytes(void* p, size_t n)
{
    auto* bytes = static_cast<unsigned char*>(p);
    if (!FromGetrandom(bytes, n) && !FromUrandom(bytes, n))
        FromProcess(bytes, n);
}

} // namespace platform
