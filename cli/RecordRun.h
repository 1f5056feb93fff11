#pragma once
// One record of an archive through the page run, on whichever thread: its page's output, or
// nothing for a record that is no page; and the messages for damage and for an archive that
// cannot be read.

#include "cli/PageOutput.h"
#include "platform/Status.h"
#include "warc/ArchiveReader.h"

#include <cstdint>
#include <string>

class PageRun;

// What a worker makes of a record: a page's output, or nothing for a record that is no page.
struct RecordOutput
{
    PageOutput page;
    bool bPage = false;
};

// The record's page decoded from its response and run (a response whose payload cannot be
// decoded is named as damage); sPath names the archive.
RecordOutput RunRecord(const warc::ArchiveRecord& record, const std::string& sPath, PageRun& run);

// Damage at nOffset in the archive sPath.
PageOutput Damage(const std::string& sPath, int64_t nOffset, const std::string& sWhat);

PageOutput Unreadable(const platform::Status& status);
