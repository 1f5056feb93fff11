#pragma once
// What one page of linzor-report's run gives, handed from the worker that ran it to the output
// in the pages' order.

#include "analysis/Findings.h"
#include "analysis/LargePageGate.h"
#include "check/CheckProblem.h"
#include "cli/ExitStatus.h"
#include "pool/PageBounds.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Its part of the output (the findings, written when its turn comes, or lines), its messages,
// its exit status.
struct PageOutput
{
    enum class Write { Lines, Page, Refused, Unreadable };
    Write write = Write::Lines;
    Findings findings; // for Page, Refused and Unreadable
    std::string sReason; // for Unreadable: its message, without the command's name
    std::string sOut; // for Lines
    std::string sErr;
    int nExit = kExitScanned;
    bool bFailed = false; // unreadable or vanished: counted in the closing message
    std::vector<RemoteReference> remote; // --remote: the page's http and https references
    // A large page's place, held with its findings until they wait, counted, for their turn.
    LargePageGate::Ticket place;
};

// About the memory a page's output takes while it waits for its turn.
size_t BytesOf(const PageOutput& page);
