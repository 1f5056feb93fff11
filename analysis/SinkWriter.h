#pragma once
// Writes an output to a byte sink in pieces of about 64 KiB: the many short parts of a report
// (counts, marks, line ends) are gathered, and the sink sees a bounded number of large writes
// however long the output is, without the output ever standing whole in memory.

#include "platform/ByteSink.h"

#include <cstddef>
#include <string>
#include <string_view>

class SinkWriter
{
public:
    static constexpr size_t kPiece = size_t(1) << 16;

    explicit SinkWriter(platform::ByteSink& sink) : mSink(sink) { mBuffer.reserve(kPiece); }
    SinkWriter(const SinkWriter&) = delete;
    SinkWriter& operator=(const SinkWriter&) = delete;

    void Append(std::string_view s)
    {
        if (mBuffer.size() + s.size() <= kPiece) {
            mBuffer += s;
            return;
        }
        Hand();
        if (s.size() >= kPiece)
            Put(s); // a long text goes on as it is, without a copy
        else
            mBuffer += s;
    }
    void Append(char c)
    {
        if (mBuffer.size() == kPiece)
            Hand();
        mBuffer += c;
    }
    void Fill(size_t n, char c)
    {
        while (n > 0) {
            if (mBuffer.size() == kPiece)
                Hand();
            const size_t nNow = std::min(n, kPiece - mBuffer.size());
            mBuffer.append(nNow, c);
            n -= nNow;
        }
    }
    // Hands on what is gathered; false when any write to the sink failed.
    bool Finish()
    {
        Hand();
        return mOk;
    }

private:
    void Hand()
    {
        if (!mBuffer.empty())
            Put(mBuffer);
        mBuffer.clear();
    }
    void Put(std::string_view s)
    {
        if (mOk && !mSink.Write(s))
            mOk = false;
    }

    platform::ByteSink& mSink;
    std::string mBuffer;
    bool mOk = true;
};
