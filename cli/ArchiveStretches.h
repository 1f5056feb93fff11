#pragma once
// The pages of one .warc.gz of many gzip members on several workers at once: the file is cut
// into stretches at places where a member seems to begin (warc/MemberStretches), each worker
// inflates the records of a stretch with a reader of its own, and the calling thread takes the
// stretches' outputs in their order. A stretch counts only as far as its records chain member
// to member from its start (a member may hold several records); it is whole when its last
// member ends exactly where the next stretch begins. Its pages run (and so join the summary)
// only once its start is known to be where the members before it end: the first stretch, one
// after a whole stretch so known, or one where the calling thread's reading arrives; until then
// its records wait inflated. Past the last member that chains (damage, a record across members,
// a place that was no member's start, outputs past their budget), the archive is read on in
// order, on the calling thread, from that member's end until a record's member ends where a
// later stretch begins. The outputs are those of one reader going through the whole file.

#include "analysis/PageList.h"
#include "platform/SequentialFiles.h"

#include <cstddef>

class PageRun;
class PagesInOrder;

// What the stretches gave: the pages taken (damage counted among them) and the other records.
struct StretchCounts
{
    size_t nPages = 0;
    size_t nOther = 0;
};

// Runs the archive job names by stretches when it is a gzip file of many members with a
// length (a regular file) and there are several workers; false, with nothing taken, when it is
// not (a plain file, a whole-file gzip, a short file, a pipe): it is then read by one reader.
bool RunArchiveByStretches(const PageJob& job, platform::SequentialFiles& files, PageRun& run,
                           unsigned nWorkers, PagesInOrder& taken, StretchCounts& counts);
