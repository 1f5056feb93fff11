#include "cli/ProgressLine.h"

#include "cli/CommandMessage.h"

#include <system_error>

namespace {

constexpr std::string_view kClear = "\r\033[K";

// Bytes in the largest unit that leaves a number from 1: "512 B", "3,4 MiB".
std::string BytesText(uint64_t nBytes)
{
    static const char* kUnits[] = { "B", "KiB", "MiB", "GiB", "TiB" };
    if (nBytes < 1024)
        return std::to_string(nBytes) + " B";
    int nUnit = 0;
    uint64_t nDivisor = 1;
    while (nUnit < 4 && nBytes / nDivisor >= 1024) {
        nDivisor *= 1024;
        ++nUnit;
    }
    const uint64_t nTenths = nBytes / (nDivisor / 1024) * 10 / 1024; // of the unit
    return std::to_string(nTenths / 10) + "," + std::to_string(nTenths % 10) + " " + kUnits[nUnit];
}

} // namespace

std::string ProgressText(const RunProgress::Counts& counts, double dSeconds, bool bRemote,
                         unsigned nColumns)
{
    const uint64_t nRate = dSeconds > 0.001
        ? static_cast<uint64_t>(static_cast<double>(counts.nPagesDone) / dSeconds)
        : 0;
    std::string s = std::string(kCommandName) + ": " + std::to_string(counts.nPagesDone) + " von "
        + std::to_string(counts.nPagesFound) + " Seiten, " + BytesText(counts.nBytes) + ", "
        + std::to_string(nRate) + " Seiten/s";
    if (bRemote)
        s += ", " + std::to_string(counts.nUrlsAnswered) + " von "
            + std::to_string(counts.nUrlsAsked) + " URLs beantwortet";
    if (nColumns > 0 && s.size() >= nColumns)
        s.resize(nColumns - 1);
    return s;
}

ProgressLine::ProgressLine(platform::ByteSink& out, platform::ByteSink& err,
                           const RunProgress& progress, bool bRemote)
    : mErr(err), mProgress(progress), mRemote(bRemote), mStart(std::chrono::steady_clock::now()),
      mOutFace(*this, out, out.IsTerminal()), mErrFace(*this, err, true)
{
    // A thread that cannot be started leaves the run without its line, as a worker that cannot
    // be started leaves it with fewer workers.
    try {
        mThread = std::thread([this] { Loop(); });
    } catch (const std::system_error&) {
        mStopping = true;
    }
}

ProgressLine::~ProgressLine()
{
    Stop();
}

void ProgressLine::Stop()
{
    {
        std::lock_guard lock(mMutex);
        if (mStopping)
            return;
        mStopping = true;
    }
    mWake.notify_all();
    if (mThread.joinable())
        mThread.join();
    std::lock_guard lock(mMutex);
    Clear();
}

void ProgressLine::Loop()
{
    std::unique_lock lock(mMutex);
    if (mWake.wait_for(lock, kFirstDrawing, [this] { return mStopping; }))
        return;
    do
        Draw();
    while (!mWake.wait_for(lock, kRedrawing, [this] { return mStopping; }));
}

void ProgressLine::Draw()
{
    // Never in the middle of a line written by the command.
    if (!mOutFace.mLineEnded || !mErrFace.mLineEnded)
        return;
    if (mOutFace.mShared)
        mOutFace.mTo.Flush();
    const double dSeconds
        = std::chrono::duration<double>(std::chrono::steady_clock::now() - mStart).count();
    std::string sLine = "\r";
    sLine += ProgressText(mProgress.Now(), dSeconds, mRemote, mErr.Columns());
    sLine += "\033[K";
    mErr.Write(sLine);
    mShown = true;
}

void ProgressLine::Clear()
{
    if (!mShown)
        return;
    mErr.Write(kClear);
    mShown = false;
}

bool ProgressLine::Face::Write(std::string_view sBytes)
{
    if (!mShared)
        return mTo.Write(sBytes);
    std::lock_guard lock(mLine.mMutex);
    mLine.Clear();
    if (!sBytes.empty())
        mLineEnded = sBytes.back() == '\n';
    return mTo.Write(sBytes);
}

bool ProgressLine::Face::Flush()
{
    if (!mShared)
        return mTo.Flush();
    std::lock_guard lock(mLine.mMutex);
    return mTo.Flush();
}
