#pragma once
// A file descriptor closed when it goes out of scope.

#include <unistd.h>
#include <utility>

namespace platform {

class OwnedFd
{
public:
    explicit OwnedFd(int fd = -1) : mFd(fd) { }
    ~OwnedFd()
    {
        if (mFd >= 0)
            ::close(mFd);
    }
    OwnedFd(OwnedFd&& other) noexcept : mFd(std::exchange(other.mFd, -1)) { }
    OwnedFd& operator=(OwnedFd&& other) noexcept
    {
        if (this != &other) {
            if (mFd >= 0)
                ::close(mFd);
            mFd = std::exchange(other.mFd, -1);
        }
        return *this;
    }
    OwnedFd(const OwnedFd&) = delete;
    OwnedFd& operator=(const OwnedFd&) = delete;

    int get() const { return mFd; }
    // Closes now and reports the result, since a failed close can mean lost data.
    int Close()
    {
        const int r = ::close(mFd);
        mFd = -1;
        return r;
    }

private:
    int mFd;
};

} // namespace platform
