#pragma once
// A folder's summary (WriteFolderSummary) on a thread of its own, so that the window stays
// responsive while it runs: Start begins it, Control tells how far it has come, Stop asks it to
// end early, and Finished tells from the event loop how it ended. One run at a time; the object
// asks a run still going to stop and waits for it when it goes.

#include "app/FolderSummary.h"

#include <QObject>

#include <string>
#include <thread>

class SummaryTask : public QObject
{
    Q_OBJECT
public:
    // Pages are read from disk, and the summary written there.
    explicit SummaryTask(platform::FileSystem& disk, QObject* parent = nullptr);
    ~SummaryTask() override;

    // Summarises sFolder into sSummaryPath on nWorkers threads (0: one per core), and into the
    // page sPagePath unless it is empty; only while no run is going.
    void Start(const std::string& sFolder, const std::string& sSummaryPath, unsigned nWorkers = 0,
               const std::string& sPagePath = {});
    // Asks the run to end soon; Finished follows all the same.
    void Stop();
    // From Start to the moment Finished is sent.
    bool Running() const { return mRunning; }
    const SummaryControl& Control() const { return mControl; }

signals:
    void Finished(const SummaryOutcome& outcome);

private:
    void Join();

    platform::FileSystem& mDisk;
    SummaryControl mControl;
    std::thread mThread;
    bool mRunning = false;
};
