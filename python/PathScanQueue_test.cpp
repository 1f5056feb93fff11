/*
 * Tests the queue with real files in a temporary folder: order and bounded line, a failed read
 * among good pages, and destruction with results left. RunAll plays the owner for the first two,
 * adding and taking in turn until the queue is empty; the last test drives the queue itself.
 */
#include "python/PathScanQueue.h"

#include "platform/FaultyFileSystem.h"
#include "tests/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

std::string WritePage(const testing_support::TempDir& dir, int i)
{
    const std::string sPath = dir.Path() + "/p" + std::to_string(i) + ".html";
    // The temporary stream closes at the end of this statement, so the page is complete before a
    // worker can read it.
    std::ofstream(sPath) << "<a href=\"" << i << ".html\">x</a>";
    return sPath;
}

// Adds the paths while there is room and takes results as the module's iterator does.
std::vector<PathScanQueue::Result> RunAll(const std::vector<std::string>& paths, unsigned nWorkers,
                                          size_t& nMostInLine)
{
    PathScanQueue queue(nWorkers);
    std::vector<PathScanQueue::Result> results;
    size_t nAdded = 0;
    nMostInLine = 0;
    for (;;) {
        // One path at a time, or as many as fit: both must keep the order.
        std::vector<std::string> batch;
        // The parity test varies the batches: the first holds 1 path (nAdded becomes 1), the next
        // 2 (nAdded goes to 2, then 3), and a full line leaves room for 1 after each Take.
        while (nAdded < paths.size() && batch.size() < queue.Room()
               && (batch.empty() || nAdded % 2 == 0))
            batch.push_back(paths[nAdded++]);
        queue.Add(batch);
        nMostInLine = std::max(nMostInLine, nAdded - results.size());
        // An empty queue has room, so if it is still empty after Add, no path was left to add.
        if (queue.Empty())
            return results;
        results.push_back(queue.Take());
    }
}

TEST(PathScanQueueTest, ResultsComeInTheOrderAddedWithBoundedLine)
{
    testing_support::TempDir dir;
    std::vector<std::string> paths;
    // 300 paths are more than either line holds (16 or 64), so adding has to wait for results.
    // Indexes 3, 10, 17 and so on name files that are not made.
    for (int i = 0; i < 300; ++i)
        paths.push_back(i % 7 == 3 ? dir.Path() + "/missing" + std::to_string(i)
                                   : WritePage(dir, i));
    for (unsigned nWorkers : { 1u, 4u }) {
        size_t nMostInLine = 0;
        const auto results = RunAll(paths, nWorkers, nMostInLine);
        ASSERT_EQ(results.size(), paths.size());
        for (size_t i = 0; i < paths.size(); ++i) {
            // A missing file is an outcome with an ok status, not a failure.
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

TEST(PathScanQueueTest, AnUnreadablePageGivesItsFailureInItsPlace)
{
    testing_support::TempDir dir;
    const std::vector<std::string> paths
        = { WritePage(dir, 1), dir.Write("bad.html", "<a>"), dir.Path(), WritePage(dir, 2) };
    platform::FaultyFileSystem faulty;
    faulty.FailOn(platform::FaultyFileSystem::Op::ReadFile, "bad.html");
    // RunAll's queue joins its workers before it returns, so none is still scanning when scoped
    // and faulty go.
    platform::ScopedFileSystem scoped(faulty);
    // One worker: the fault-injecting file system counts its calls without a lock.
    size_t nMostInLine = 0;
    const auto results = RunAll(paths, 1, nMostInLine);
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
    // Declared after dir, so the workers are joined before the folder's object is destroyed.
    PathScanQueue queue(3);
    std::vector<std::string> batch;
    for (int i = 0; i < 20; ++i)
        batch.push_back(WritePage(dir, i));
    queue.Add(batch);
    // Room counts paths not taken, whether scanned or not, so this is 48 - 20 = 28 however far the
    // workers are.
    EXPECT_EQ(queue.Room(), queue.Capacity() - 20);
    EXPECT_FALSE(queue.Empty());
    EXPECT_EQ(queue.Take().findings.links.size(), 1u);
    // The destructor stops the workers with the rest in line.
}

} // namespace
