#pragma once
// What one analysis run finds in one page, as data: every output form (the German report, JSON,
// a site inventory) is written from this value, never from the scanners' state.

#include "analysis/ScriptEntryList.h"
#include "analysis/TargetList.h"

#include <cstddef>
#include <cstdint>
#include <string>

// How far the run got with the page.
enum class PageOutcome {
    NotFound, // no regular file under the path ("Nicht gefunden")
    Empty, // a file of length 0: not scanned
    TooLarge, // longer than kMaxScannedBytes: not scanned
    Scanned, // scanned; the lists below hold what the page names
};

// Pages longer than this are not scanned; a page of exactly this length still is.
inline constexpr int64_t kMaxScannedBytes = 0x100000;

// Where a page read from a WARC archive came from: its record's date and place in the file.
struct RecordPlace
{
    std::string sDate; // WARC-Date
    int64_t nOffset = -1; // of the record, or of the gzip member it begins in; -1: no record
    int64_t nLength = 0; // its bytes in the file

    bool operator==(const RecordPlace&) const = default;
};

struct Findings
{
    std::string sFile; // the path as given, blanks around it included
    PageOutcome outcome = PageOutcome::NotFound;
    int64_t nLength = 0; // the file's true length in bytes; 0 when not found
    // In the report's order: ascending by exact byte comparison, each target once.
    TargetList links;
    TargetList images;
    TargetList css;
    bool bScriptTags = false; // the page has at least one SCRIPT opening tag
    ScriptEntryList scripts; // in the order found, each entry once
    RecordPlace record; // a record's page: sFile is its WARC-Target-URI

    // The page with its path, outcome and length alone: every list empty, no SCRIPT tag. What
    // an output holds whatever the page names, and what stands for a page refused.
    Findings Head() const
    {
        Findings head;
        head.sFile = sFile;
        head.outcome = outcome;
        head.nLength = nLength;
        head.record = record;
        return head;
    }

    // The bytes the lists take in memory.
    size_t ListBytes() const
    {
        return links.MemoryBytes() + images.MemoryBytes() + css.MemoryBytes()
            + scripts.MemoryBytes();
    }

    bool operator==(const Findings&) const = default;
};
