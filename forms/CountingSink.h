#pragma once
// A sink that counts the bytes written to it and keeps none: how long an output would be,
// found by writing it through its own writer.

#include "platform/ByteSink.h"

#include <cstdint>
#include <string_view>

class CountingSink final : public platform::ByteSink
{
public:
    bool Write(std::string_view sBytes) override
    {
        mBytes += static_cast<int64_t>(sBytes.size());
        return true;
    }
    bool Flush() override { return true; }
    int64_t Bytes() const { return mBytes; }

private:
    int64_t mBytes = 0;
};
