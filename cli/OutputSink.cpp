#include "cli/OutputSink.h"

#include "cli/CommandMessage.h"
#include "platform/OutputFiles.h"

namespace {

// Standard output is written in pieces of about this size while pages still run.
constexpr size_t kFlushBytes = size_t(1) << 16;

} // namespace

OutputSink::OutputSink(platform::OutputStream* file, platform::ByteSink& out,
                       platform::ByteSink& err)
    : mFile(file), mOut(file ? *file : out), mErr(err)
{ }

void OutputSink::Append(std::string_view s)
{
    // A large piece with nothing gathered before it goes on as it is: a page's writer hands
    // its output in pieces of about kFlushBytes (SinkWriter), which a copy here would only
    // gather into a second buffer of that size, grown by doubling, for one write.
    if (mBuffer.empty() && s.size() >= kFlushBytes / 2) {
        Put(s);
        return;
    }
    mBuffer += s;
    if (mBuffer.size() >= kFlushBytes) {
        Put(mBuffer);
        mBuffer.clear();
    }
}

void OutputSink::HandOnGathered()
{
    if (mFile || mBuffer.empty())
        return;
    Put(mBuffer);
    mBuffer.clear();
    if (!mFailed && !mOut.Flush())
        mFailed = true;
}

bool OutputSink::Finish(bool bWriteFile)
{
    if (mFile) {
        if (!bWriteFile) {
            mFile->Abandon();
            return true;
        }
        Put(mBuffer);
        mBuffer.clear();
        if (platform::Status status = mFile->Finish(); !status.ok()) {
            Say(mErr, { "Bericht nicht geschrieben: ", status.ToString() });
            return false;
        }
        return true;
    }
    if (!mBuffer.empty())
        Put(mBuffer);
    mBuffer.clear();
    if (mFailed || (mWritten && !mOut.Flush())) {
        Say(mErr, { "Bericht nicht geschrieben: Fehler beim Schreiben der Standardausgabe" });
        return false;
    }
    return true;
}

void OutputSink::Put(std::string_view s)
{
    if (mFailed || s.empty())
        return;
    mWritten = true;
    if (!mOut.Write(s))
        mFailed = true;
}
