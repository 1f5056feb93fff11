#pragma once
// What one page of linzor-report's run gives, handed from the worker that ran it to the output
// in the pages' order.

#include "analysis/Findings.h"
#include "check/CheckProblem.h"
#include "cli/ExitStatus.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A page whose output passes this many bytes is a large one: it waits for one of a few places
// while it is scanned and its findings are taken on (LargePageGate), and the memory its texts
// took is given back once they are written.
inline constexpr int64_t kLargePageBytes = int64_t(4) << 20;

// Its part of the output (the findings, written when its turn comes, or lines), its messages,
// its exit status.
struct PageOutput
{
    enum class Write { Lines, Page, Refused };
    Write write = Write::Lines;
    Findings findings; // for Page and Refused
    std::string sOut; // for Lines
    std::string sErr;
    int nExit = kExitScanned;
    bool bFailed = false; // unreadable or vanished: counted in the closing message
    std::vector<RemoteReference> remote; // --remote: the page's http and https references
};

// About the memory a page's output takes while it waits for its turn.
size_t BytesOf(const PageOutput& page);
