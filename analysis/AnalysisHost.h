#pragma once
// What an analysis run takes from the window that owns it: the busy pointer and the request to
// open the finished report. Tests and the headless command supply their own.

#include <string>

class AnalysisHost
{
public:
    virtual ~AnalysisHost() = default;
    // true: the busy pointer (from the start of a run to its end); false: the default pointer.
    virtual void SetBusy(bool bBusy) = 0;
    // Hands the report sFile in sFolder to the user's viewer; its result is not examined.
    virtual void OpenDocument(const std::string& sFolder, const std::string& sFile) = 0;
};
