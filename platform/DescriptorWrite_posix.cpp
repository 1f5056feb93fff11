/*
 * Writes a whole text to a descriptor, carrying on after short writes and interrupts, and turns
 * any other error into a Status.
 */
#include "platform/DescriptorWrite.h"

#include <cerrno>
#include <unistd.h>

namespace platform {

Status WriteAllTo(int fd, std::string_view sBytes, const std::string& sShown)
{
    size_t put = 0;
    while (put < sBytes.size()) {
        const ssize_t n = ::write(fd, sBytes.data() + put, sBytes.size() - put);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return Status::FromErrno(errno, "write", sShown);
        // If 4 of 10 bytes were taken, the next call starts at offset 4 with 6 left.
        put += static_cast<size_t>(n);
    }
    return Status::Ok();
}

} // namespace platform
