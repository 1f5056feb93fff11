#include "cli/WorstExit.h"

#include "cli/ExitStatus.h"

namespace {

// How bad an exit status is: the order in which the worst over all pages is chosen.
int Severity(int nExit)
{
    switch (nExit) {
    case kExitScanned:
        return 0;
    case kExitNotScanned:
        return 1;
    case kExitMissing:
        return 2;
    case kExitFailed:
        return 3;
    default:
        return 4;
    }
}

} // namespace

int Worse(int a, int b)
{
    return Severity(b) > Severity(a) ? b : a;
}

int WithOutcomesAsZero(int nExit)
{
    return nExit == kExitNotScanned || nExit == kExitMissing ? kExitScanned : nExit;
}
