#include "pool/PathScanQueue.h"

#include "analysis/PageScan.h"
#include "analysis/ReportWriter.h"
#include "platform/FaultyFileSystem.h"
#include "tests/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string WritePage(const testing_support::TempDir& dir, int i)
{
    const std::string sPath = dir.Path() + "/p" + std::to_string(i) + ".html";
    std::ofstream(sPath) << "<a href=\"" << i << ".html\">x</a>";
    return sPath;
}

// Adds the paths while there is room and takes results as the module's iterator does.
std::vector<PathScanQueue::Result> RunAll(const std::vector<std::string>& paths, unsigned nWorkers,
                                          size_t& nMostInLine,
                                          size_t nBudget = PathScanQueue::kDefaultWaitingBytes,
                                          PathScanQueue::ScanFunction scan = {})
{
    PathScanQueue queue(nWorkers, nBudget,
                        scan ? std::move(scan) : PathScanQueue::ScanOn(platform::RealFileSystem()));
    std::vector<PathScanQueue::Result> results;
    size_t nAdded = 0;
    nMostInLine = 0;
    for (;;) {
        // One path at a time, or as many as fit: both must keep the order.
        std::vector<std::string> batch;
        while (nAdded < paths.size() && batch.size() < queue.Room()
               && (batch.empty() || nAdded % 2 == 0))
            batch.push_back(paths[nAdded++]);
        queue.Add(batch);
        nMostInLine = std::max(nMostInLine, nAdded - results.size());
        if (queue.Empty())
            return results;
        // Waiting for one, or taking all that are there, as the module does both.
        if (results.size() % 3 == 0 && queue.TakeReady(results, size_t(1) << 20) > 0)
            continue;
        results.push_back(queue.Take());
    }
}

TEST(PathScanQueueTest, ResultsComeInTheOrderAddedWithBoundedLine)
{
    testing_support::TempDir dir;
    std::vector<std::string> paths;
    for (int i = 0; i < 300; ++i)
        paths.push_back(i % 7 == 3 ? dir.Path() + "/missing" + std::to_string(i)
                                   : WritePage(dir, i));
    for (unsigned nWorkers : { 1u, 4u }) {
        size_t nMostInLine = 0;
        const auto results = RunAll(paths, nWorkers, nMostInLine);
        ASSERT_EQ(results.size(), paths.size());
        for (size_t i = 0; i < paths.size(); ++i) {
            ASSERT_TRUE(results[i].status.ok());
            const Findings& f = results[i].findings;
            EXPECT_EQ(f.sFile, paths[i]);
            if (i % 7 == 3) {
                EXPECT_EQ(f.outcome, PageOutcome::NotFound);
            } else {
                ASSERT_EQ(f.links.size(), 1u);
                EXPECT_EQ(f.links[0].sTarget, std::to_string(i) + ".html");
            }
        }
        EXPECT_LE(nMostInLine, size_t(16) * nWorkers);
    }
}

// A scan that stands in for ScanPage: every page names one long target, and the page "0"
// waits until it is let go, so that the pages after it finish first and their results wait.
class HeldBackScan
{
public:
    platform::Status operator()(const std::string& sPath, Findings& findings)
    {
        ++nStarted;
        if (sPath == "0") {
            std::unique_lock lock(mMutex);
            mGo.wait(lock, [this] { return mReleased; });
        }
        findings = Findings {};
        findings.sFile = sPath;
        findings.outcome = PageOutcome::Scanned;
        findings.links.push_back({ std::string(kTargetBytes, 'x'), 1 });
        ++nFinished;
        return platform::Status::Ok();
    }

    void Release()
    {
        {
            std::lock_guard lock(mMutex);
            mReleased = true;
        }
        mGo.notify_all();
    }

    static constexpr size_t kTargetBytes = 100000;
    std::atomic<size_t> nStarted { 0 };
    std::atomic<size_t> nFinished { 0 };

private:
    std::mutex mMutex;
    std::condition_variable mGo;
    bool mReleased = false;
};

TEST(PathScanQueueTest, ResultsWaitingBehindASlowPageStayWithinTheirBudgetOfBytes)
{
    const unsigned nWorkers = 4;
    const size_t nPaths = 60; // all fit into the line (16 per worker)
    const size_t nBudget = 3 * HeldBackScan::kTargetBytes;
    HeldBackScan scan;
    PathScanQueue queue(nWorkers, nBudget,
                        [&scan](const std::string& s, Findings& f) { return scan(s, f); });
    std::vector<std::string> paths;
    for (size_t i = 0; i < nPaths; ++i)
        paths.push_back(std::to_string(i));
    queue.Add(paths);
    // Wait until the workers have stopped: every page but the first is done, or the results
    // waiting are past the budget with no page under way but the first. Nothing else changes
    // while the first page is held back and nothing is taken.
    for (;;) {
        const size_t nFinished = scan.nFinished;
        if (scan.nStarted == nFinished + 1
            && (nFinished == nPaths - 1 || queue.WaitingBytes() > nBudget))
            break;
        std::this_thread::yield();
    }
    // Past the budget no page after the oldest is taken up: what runs then, one per other
    // worker, finishes; nothing starts after it.
    const size_t nOne = HeldBackScan::kTargetBytes;
    EXPECT_LE(scan.nFinished.load(), nBudget / nOne + nWorkers);
    EXPECT_LE(queue.WaitingBytes(), nBudget + 2 * nWorkers * nOne);
    scan.Release();
    for (size_t i = 0; i < nPaths; ++i)
        EXPECT_EQ(queue.Take().findings.sFile, std::to_string(i));
    EXPECT_TRUE(queue.Empty());
    EXPECT_EQ(queue.WaitingBytes(), 0u);
}

TEST(PathScanQueueTest, WaitingForTheOldestResultEndsWithItOrAfterTheTimeout)
{
    HeldBackScan scan;
    PathScanQueue queue(2, PathScanQueue::kDefaultWaitingBytes,
                        [&scan](const std::string& s, Findings& f) { return scan(s, f); });
    std::vector<std::string> paths = { "0", "1" };
    queue.Add(paths);
    // The page after the oldest being done does not count: the oldest is held back.
    while (scan.nFinished == 0)
        std::this_thread::yield();
    EXPECT_FALSE(queue.WaitForOldest(std::chrono::milliseconds(20)));
    EXPECT_FALSE(queue.TryTake().has_value());
    std::thread release([&scan] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        scan.Release();
    });
    // Woken by the result, long before this timeout.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(queue.WaitForOldest(std::chrono::seconds(60)));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
    release.join();
    // Waiting took nothing: the results are there in order.
    EXPECT_EQ(queue.Take().findings.sFile, "0");
    EXPECT_TRUE(queue.WaitForOldest(std::chrono::milliseconds(0)));
    EXPECT_EQ(queue.Take().findings.sFile, "1");
}

TEST(PathScanQueueTest, ABudgetOfNothingStillScansEveryPageInOrder)
{
    testing_support::TempDir dir;
    std::vector<std::string> paths;
    for (int i = 0; i < 50; ++i)
        paths.push_back(WritePage(dir, i));
    size_t nMostInLine = 0;
    const auto results = RunAll(paths, 4, nMostInLine, 0);
    ASSERT_EQ(results.size(), paths.size());
    for (size_t i = 0; i < paths.size(); ++i)
        EXPECT_EQ(results[i].findings.sFile, paths[i]);
}

TEST(PathScanQueueTest, AnUnreadablePageGivesItsFailureInItsPlace)
{
    testing_support::TempDir dir;
    const std::vector<std::string> paths
        = { WritePage(dir, 1), dir.Write("bad.html", "<a>"), dir.Path(), WritePage(dir, 2) };
    platform::FaultyFileSystem faulty;
    faulty.FailOn(platform::FaultyFileSystem::Op::ReadFile, "bad.html");
    size_t nMostInLine = 0;
    const auto results = RunAll(paths, 1, nMostInLine, PathScanQueue::kDefaultWaitingBytes,
                                [&faulty](const std::string& sPath, Findings& findings) {
                                    return ScanPage(faulty, sPath, findings, report::Measure());
                                });
    ASSERT_EQ(results.size(), 4u);
    EXPECT_TRUE(results[0].status.ok());
    EXPECT_FALSE(results[1].status.ok());
    EXPECT_NE(results[1].status.ToString().find("bad.html"), std::string::npos);
    // A folder is no page: not found, as the command reports it.
    EXPECT_TRUE(results[2].status.ok());
    EXPECT_EQ(results[2].findings.outcome, PageOutcome::NotFound);
    EXPECT_TRUE(results[3].status.ok());
    EXPECT_EQ(results[3].findings.links.size(), 1u);
}

TEST(PathScanQueueTest, EndsCleanlyWithResultsNeverTaken)
{
    testing_support::TempDir dir;
    PathScanQueue queue(3, PathScanQueue::kDefaultWaitingBytes,
                        PathScanQueue::ScanOn(platform::RealFileSystem()));
    std::vector<std::string> batch;
    for (int i = 0; i < 20; ++i)
        batch.push_back(WritePage(dir, i));
    queue.Add(batch);
    EXPECT_EQ(queue.Room(), queue.Capacity() - 20);
    EXPECT_FALSE(queue.Empty());
    EXPECT_EQ(queue.Take().findings.links.size(), 1u);
    // The destructor stops the workers with the rest in line.
}

} // namespace
