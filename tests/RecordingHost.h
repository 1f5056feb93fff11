#pragma once
// An analysis host for tests that records what a run asks of it, in order: "busy", "idle", and
// "open FOLDER/FILE" for a report handed to the viewer.

#include "analysis/AnalysisHost.h"

#include <string>
#include <vector>

namespace testing_support {

class RecordingHost : public AnalysisHost
{
public:
    void SetBusy(bool bBusy) override { mCalls.push_back(bBusy ? "busy" : "idle"); }
    void OpenDocument(const std::string& sFolder, const std::string& sFile) override
    {
        mCalls.push_back("open " + sFolder + "/" + sFile);
    }
    std::vector<std::string> mCalls;
};

} // namespace testing_support
