#include "app/SummaryTask.h"

#include <system_error>

SummaryTask::SummaryTask(platform::FileSystem& disk, QObject* parent) : QObject(parent), mDisk(disk)
{ }

SummaryTask::~SummaryTask()
{
    mControl.bStop = true;
    // What the thread sends once it has ended goes with this object, unread.
    Join();
}

void SummaryTask::Start(const std::string& sFolder, const std::string& sSummaryPath,
                        unsigned nWorkers, const std::string& sPagePath)
{
    if (mRunning)
        return;
    Join();
    mControl.Reset();
    mRunning = true;
    auto run = [this, sFolder, sSummaryPath, nWorkers, sPagePath] {
        SummaryOutcome outcome
            = WriteFolderSummary(mDisk, sFolder, sSummaryPath, nWorkers, mControl, sPagePath);
        // Handed to the event loop; the thread is joined there before the signal goes.
        QMetaObject::invokeMethod(
            this,
            [this, outcome] {
                Join();
                mRunning = false;
                emit Finished(outcome);
            },
            Qt::QueuedConnection);
    };
    try {
        mThread = std::thread(run);
    } catch (const std::system_error&) {
        run(); // no thread to be had: the run takes the event loop's time instead
    }
}

void SummaryTask::Stop()
{
    mControl.bStop = true;
}

void SummaryTask::Join()
{
    if (mThread.joinable())
        mThread.join();
}
