#pragma once
// What one analysis run finds in one page, as data: every output form (the German report, JSON,
// a site inventory) is written from this value, never from the scanners' state.

#include <cstdint>
#include <string>
#include <vector>

// How far the run got with the page.
enum class PageOutcome {
    NotFound, // no regular file under the path ("Nicht gefunden")
    Empty, // a file of length 0: not scanned
    TooLarge, // longer than kMaxScannedBytes: not scanned
    Scanned, // scanned; the lists below hold what the page names
};

// Pages longer than this are not scanned; a page of exactly this length still is.
inline constexpr int64_t kMaxScannedBytes = 0x100000;

// A link target, image source or style-sheet URL with the number of times the page names it.
struct CountedTarget
{
    std::string sTarget;
    int64_t nCount = 0;

    bool operator==(const CountedTarget&) const = default;
};

// One entry of the script list: the source of a SCRIPT tag, or a function defined inside a
// SCRIPT block with its parameter text ("..." when the text was too long to take).
struct ScriptEntry
{
    enum class Kind { Source, Function };
    Kind kind = Kind::Source;
    std::string sText; // the source, or the function's name
    std::string sParameters; // empty for a source

    bool operator==(const ScriptEntry&) const = default;
};

struct Findings
{
    std::string sFile; // the path as given, blanks around it included
    PageOutcome outcome = PageOutcome::NotFound;
    int64_t nLength = 0; // the file's true length in bytes; 0 when not found
    // In the report's order: ascending by exact byte comparison, each target once.
    std::vector<CountedTarget> links;
    std::vector<CountedTarget> images;
    std::vector<CountedTarget> css;
    bool bScriptTags = false; // the page has at least one SCRIPT opening tag
    std::vector<ScriptEntry> scripts; // in the order found, each entry once

    bool operator==(const Findings&) const = default;
};
