#pragma once
// The one line on standard error that shows how far a long run of linzor-report has come, on a
// terminal: pages done of pages found so far, their bytes, the pages per second, and with
// --remote the URLs answered of those asked.
//
// A thread of its own draws it once the run has taken kFirstDrawing, and again at most every
// kRedrawing: "\r", the text, and ESC [K (the rest of the terminal's line cleared). What the
// command writes meanwhile goes through the line's two faces, for standard error and standard
// output: each clears the line first ("\r" ESC [K) and lets it be drawn again only once what it
// wrote ended a line; standard output, when it is a terminal too, is handed on before each
// drawing, so that no report lands behind the line. Stop clears it for good.

#include "cli/RunProgress.h"
#include "platform/ByteSink.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

class ProgressLine
{
public:
    static constexpr std::chrono::milliseconds kFirstDrawing { 500 };
    static constexpr std::chrono::milliseconds kRedrawing { 100 };

    // err: where the line is drawn (the bytes go there as they are); bRemote: the run asks for
    // remote URLs, whose counts the line shows.
    ProgressLine(platform::ByteSink& out, platform::ByteSink& err, const RunProgress& progress,
                 bool bRemote);
    ~ProgressLine();
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    platform::ByteSink& Out() { return mOutFace; }
    platform::ByteSink& Err() { return mErrFace; }

    // Clears the line, if drawn, and draws it no more.
    void Stop();

private:
    class Face final : public platform::ByteSink
    {
    public:
        Face(ProgressLine& line, platform::ByteSink& to, bool bShared)
            : mLine(line), mTo(to), mShared(bShared)
        { }
        bool Write(std::string_view sBytes) override;
        bool Flush() override;
        bool IsTerminal() const override { return mTo.IsTerminal(); }
        unsigned Columns() const override { return mTo.Columns(); }

    private:
        friend class ProgressLine;
        ProgressLine& mLine;
        platform::ByteSink& mTo;
        const bool mShared; // it shares the line's terminal: written under the line's lock
        bool mLineEnded = true; // what was written last ended a line
    };

    void Draw(); // with mMutex held
    void Clear(); // with mMutex held
    void Loop();

    platform::ByteSink& mErr;
    const RunProgress& mProgress;
    const bool mRemote;
    const std::chrono::steady_clock::time_point mStart;
    Face mOutFace, mErrFace;
    std::mutex mMutex;
    std::condition_variable mWake;
    bool mStopping = false;
    bool mShown = false;
    std::thread mThread; // started once the rest is ready; none when it could not be
};

// The line's text for counts after dSeconds of the run, cut to nColumns - 1 bytes when
// nColumns is known (not 0), so that the terminal never wraps it.
std::string ProgressText(const RunProgress::Counts& counts, double dSeconds, bool bRemote,
                         unsigned nColumns);
