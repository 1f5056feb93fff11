#pragma once
// The output of linzor-report, taken in the pages' order and handed on in large pieces as it
// grows: to standard output, or, for -o, to the output file, which replaces the old one only
// when Finish is asked to.

#include "platform/ByteSink.h"

#include <string>
#include <string_view>

namespace platform {
class OutputStream;
}

class OutputSink final : public platform::ByteSink
{
public:
    // file: the -o file, opened; nullptr for out. Failures are told on err.
    OutputSink(platform::OutputStream* file, platform::ByteSink& out, platform::ByteSink& err);

    bool Write(std::string_view s) override
    {
        Append(s);
        return true;
    }
    bool Flush() override { return true; }

    void Append(std::string_view s);
    // Hands on what was gathered so far, to standard output: when the next page is slow to
    // come (a list still being written), what is done is not held back for it.
    void HandOnGathered();

    // Writes what is left and ends the output; false (with the message given) on failure.
    // bWriteFile false: an output file is left as it was.
    bool Finish(bool bWriteFile);

private:
    void Put(std::string_view s);

    platform::OutputStream* mFile;
    platform::ByteSink& mOut;
    platform::ByteSink& mErr;
    std::string mBuffer;
    bool mWritten = false;
    bool mFailed = false;
};
