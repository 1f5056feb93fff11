#pragma once
// The pages of one WARC archive through linzor-report's page run: the archive is read from its
// start by one reader, which hands its HTML responses on in batches (bounded by bytes) to the
// workers of the pool; their outputs are taken in the records' order. A .warc.gz of many members
// on several workers is read by stretches instead (cli/ArchiveStretches), with the same output.
// Damage the reader meets, and records whose payload cannot be decoded, are named on standard error
// with their offset, and the run goes on; the records that are no pages are counted in a closing
// line per archive.

#include "analysis/PageList.h"
#include "cli/PageOutput.h"
#include "platform/SequentialFiles.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class PageRun;
class PagesInOrder;
namespace platform {
class ByteSink;
class PathKinds;
} // namespace platform

// True when the page is to be read as an archive: --warc, or a file named on the command line
// (not found in a folder) whose name says so or, when its name is not a page's and it is a
// regular file, whose first bytes do.
bool IsArchiveJob(const PageJob& job, bool bForced, platform::PathKinds& kinds,
                  platform::SequentialFiles& files);

struct ArchiveCounts
{
    size_t nPages = 0; // pages run, and damage named (counted as pages not read)
};

// What one archive gave when it ran on one thread alone: its pages' outputs in order, its
// closing line.
struct ArchiveResult
{
    std::vector<PageOutput> pages;
    std::string sClosing;
};

// Runs the pages of the archive on the calling thread alone, one record at a time: for
// --summary over several archives, which run side by side (their pages' outputs are but
// messages).
ArchiveResult RunArchiveAlone(const PageJob& job, platform::SequentialFiles& files, PageRun& run);

// Takes an archive's result in its turn.
void TakeArchive(ArchiveResult&& result, PagesInOrder& taken, platform::ByteSink& err,
                 ArchiveCounts& counts);

size_t BytesOfArchive(const ArchiveResult& result);

// Runs the pages of the archive job names; their outputs go to taken, the closing line to err.
void RunArchive(const PageJob& job, platform::SequentialFiles& files, PageRun& run,
                unsigned nWorkers, PagesInOrder& taken, platform::ByteSink& err,
                ArchiveCounts& counts);
