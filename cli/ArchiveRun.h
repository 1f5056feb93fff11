#pragma once
// The pages of one WARC archive through linzor-report's page run: the archive is read from its
// start by one reader, which hands its HTML responses on in batches (bounded by bytes) to the
// workers of the pool; their outputs are taken in the records' order. Damage the reader meets,
// and records whose payload cannot be decoded, are named on standard error with their offset,
// and the run goes on; the records that are no pages are counted in a closing line per archive.

#include "analysis/PageList.h"
#include "platform/SequentialFiles.h"

#include <cstddef>
#include <string_view>

class PageRun;
class PagesInOrder;
namespace platform {
class ByteSink;
class PathKinds;
} // namespace platform

// True when the page is to be read as an archive: --warc, or a file named on the command line
// (not found in a folder) whose name says so or, when its name is not a page's, whose first
// bytes do.
bool IsArchiveJob(const PageJob& job, bool bForced, platform::SequentialFiles& files);

struct ArchiveCounts
{
    size_t nPages = 0; // pages run, and damage named (counted as pages not read)
};

// Runs the pages of the archive job names; their outputs go to taken, the closing line to err.
void RunArchive(const PageJob& job, platform::SequentialFiles& files, PageRun& run,
                unsigned nWorkers, PagesInOrder& taken, platform::ByteSink& err,
                ArchiveCounts& counts);
