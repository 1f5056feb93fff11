#pragma once
// A sink for the check's output that takes at most a number of bytes: past it, it keeps what it
// has and refuses the rest, so that a page's problems (or the remote check's) never grow beyond
// the limit in memory; Over tells that some were refused. Memory is what the text holds: its room
// is never copied past a few MiB.

#include "platform/ByteSink.h"

#include <cstddef>
#include <string>
#include <string_view>

class BoundedSink final : public platform::ByteSink
{
public:
    BoundedSink(std::string& sOut, size_t nMax) : mOut(sOut), mMax(nMax) { }
    bool Write(std::string_view s) override
    {
        if (mOver || mOut.size() + s.size() > mMax) {
            mOver = true;
            return false;
        }
        // Past a few MiB the text takes its whole room at once: untouched room costs no memory,
        // while doubling would hold the old text and its copy at once, up to half the limit more.
        if (mOut.size() + s.size() > mOut.capacity() && mOut.capacity() >= kWholeRoomFrom)
            mOut.reserve(mMax);
        mOut += s;
        return true;
    }
    bool Flush() override { return !mOver; }
    bool Over() const { return mOver; }

private:
    static constexpr size_t kWholeRoomFrom = size_t(2) << 20;
    std::string& mOut;
    const size_t mMax;
    bool mOver = false;
};
