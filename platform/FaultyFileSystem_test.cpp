#include "platform/FaultyFileSystem.h"

#include "platform/MemoryDisk.h"
#include "text/PathText.h"

#include <gtest/gtest.h>

#include <functional>

using namespace platform;
using Op = FaultyFileSystem::Op;

namespace {

// A write that fails in any of the streamed writers, at its first piece, a later one or its end:
// the writer says why, and the old file stays as it was, also after a Commit or Finish; without
// the fault the same writes go through.
TEST(FaultyFileSystem, AFailingStreamedWriteKeepsTheOldFile)
{
    struct Case
    {
        const char* sName;
        int nSkip; // writes that pass first
        // Opens the writer on the disk, writes "new" in two pieces and ends it.
        std::function<Status(FileSystem&, const std::string&)> write;
    };
    const auto pieces = [](ByteSink& sink) { return sink.Write("ne") && sink.Write("w"); };
    const Case cases[] = {
        { "replacement", 0,
          [&](FileSystem& disk, const std::string& sPath) {
              std::unique_ptr<ReplacedFile> file;
              if (Status st = disk.OpenReplacement(sPath, file); !st.ok())
                  return st;
              return pieces(*file) ? file->Commit() : file->Problem();
          } },
        { "replacement's end", 2,
          [&](FileSystem& disk, const std::string& sPath) {
              std::unique_ptr<ReplacedFile> file;
              if (Status st = disk.OpenReplacement(sPath, file); !st.ok())
                  return st;
              (void)pieces(*file);
              return file->Commit();
          } },
        { "output, second piece", 1,
          [&](FileSystem& disk, const std::string& sPath) {
              std::unique_ptr<OutputStream> output;
              if (Status st = disk.OpenOutput(sPath, output); !st.ok())
                  return st;
              (void)pieces(*output);
              return output->Finish();
          } },
        { "file of an output folder", 0,
          [&](FileSystem& disk, const std::string& sPath) {
              std::unique_ptr<OutputFolder> tree;
              if (Status st = disk.OpenOutputFolder(text::DirectoryOf(sPath), tree); !st.ok())
                  return st;
              return tree->WriteFrom("r.txt", pieces);
          } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sName);
        MemoryDisk memory;
        memory.AddFolder("/out");
        memory.AddFile("/out/r.txt", "old");
        FaultyFileSystem faulty(memory);
        faulty.FailOn(Op::WriteStream, "r.txt", c.nSkip);
        const Status st = c.write(faulty, "/out/r.txt");
        EXPECT_EQ(st.Reason(), "injected failure");
        EXPECT_EQ(st.Path(), "/out/r.txt");
        EXPECT_EQ(memory.mFiles["/out/r.txt"], "old");
        faulty.FailOn(Op::None);
        EXPECT_TRUE(c.write(faulty, "/out/r.txt").ok());
        EXPECT_EQ(memory.mFiles["/out/r.txt"], "new");
    }
}

// The reads of a stream and of a spill file fail as asked; the opening of each can fail too.
TEST(FaultyFileSystem, StreamsAndSpillFilesFailAsAsked)
{
    MemoryDisk memory;
    memory.AddFile("/list.txt", "a.html\n");
    FaultyFileSystem faulty(memory);
    std::unique_ptr<SequentialFile> list;
    ASSERT_TRUE(faulty.OpenSequential("/list.txt", list).ok());
    faulty.FailOn(Op::ReadSequential, "list");
    char buffer[16];
    size_t nRead = 1;
    EXPECT_EQ(list->Read(buffer, sizeof buffer, nRead).ToString(),
              "read '/list.txt': injected failure");
    EXPECT_EQ(nRead, 0u);

    std::unique_ptr<SpillFile> spill;
    ASSERT_TRUE(faulty.OpenSpillFile(spill).ok());
    ASSERT_TRUE(spill->Append("run").ok());
    faulty.FailOn(Op::ReadSpill);
    EXPECT_FALSE(spill->ReadAt(0, buffer, sizeof buffer, nRead).ok());
    faulty.FailOn(Op::WriteSpill, {}, 1);
    EXPECT_TRUE(spill->Append("one more").ok());
    EXPECT_FALSE(spill->Append("and one too many").ok());
    EXPECT_EQ(spill->Size(), 11);
    faulty.FailOn(Op::OpenSpillFile);
    EXPECT_FALSE(faulty.OpenSpillFile(spill).ok());
    EXPECT_EQ(faulty.Calls(Op::OpenSpillFile), 2);
}

} // namespace
