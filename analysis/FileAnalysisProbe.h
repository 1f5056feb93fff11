#pragma once
// Test access to the private operations of FileAnalysis: sets the content and the tag cursor
// as a run would, and calls one operation at a time.

#include "analysis/FileAnalysis.h"

#include <string>
#include <utility>
#include <vector>

class FileAnalysisProbe
{
public:
    // A host that remembers what the run asked of it.
    class RecordingHost : public AnalysisHost
    {
    public:
        void SetBusy(bool bBusy) override { mCalls.push_back(bBusy ? "busy" : "idle"); }
        void OpenDocument(const std::string& sFolder, const std::string& sFile) override
        {
            mCalls.push_back("open " + sFolder + " " + sFile);
        }
        std::vector<std::string> mCalls;
    };

    FileAnalysisProbe() : mAnalysis(mHost) { mAnalysis.InitLists(); }

    FileAnalysis& Analysis() { return mAnalysis; }
    RecordingHost& Host() { return mHost; }

    // Sets the content as a scanning run would, line breaks and tabs turned into blanks.
    void Content(std::string sContent)
    {
        FileAnalysis::BlankControlChars(sContent);
        mAnalysis.SetContent(platform::ContentBlock(sContent));
    }

    // Puts sTag (without "<" and ">") as the only tag of the content and reads it.
    std::pair<std::string, std::string> ParseTag(const std::string& sTag)
    {
        Content("<" + sTag + ">");
        mAnalysis.mTagStart = 1;
        mAnalysis.mTagEnd = static_cast<int32_t>(sTag.size()) + 2;
        std::string sLink = "old";
        std::string sImage = "old";
        mAnalysis.ParseTag(sLink, sImage);
        return { sLink, sImage };
    }

    static bool ReadAttrValue(const std::string& sTag, int32_t nLen, int32_t& nPos, int32_t& nEnd)
    {
        return FileAnalysis::ReadAttrValue(sTag, nLen, nPos, nEnd);
    }
    static std::string UnwrapUrl(const std::string& sArg) { return FileAnalysis::UnwrapUrl(sArg); }
    static void BlankControlChars(std::string& sText) { FileAnalysis::BlankControlChars(sText); }
    void ScanStyleDecls(const std::string& sDecls) { mAnalysis.ScanStyleDecls(sDecls); }
    void ScanStyles() { mAnalysis.ScanStyles(); }
    bool ScanScripts() { return mAnalysis.ScanScripts(); }
    void WalkTags() { mAnalysis.WalkTags(); }
    const OccurrenceCounter& Css() { return mAnalysis.mCssCounter; }
    cThesaurus& Scripts() { return mAnalysis.mScripts; }

    // A list as "entry=tag" texts in index order.
    static std::vector<std::string> Dump(const cThesaurus& list)
    {
        std::vector<std::string> out;
        for (int32_t i = 0; i < list.Count(); ++i)
            out.push_back(list.Entry(i) + "=" + list.Tag(i));
        return out;
    }
    // The counted texts as "text=count" in the report's order.
    static std::vector<std::string> Dump(const OccurrenceCounter& counter)
    {
        std::vector<std::string> out;
        for (const CountedTarget& t : counter.Targets())
            out.push_back(t.sTarget + "=" + std::to_string(t.nCount));
        return out;
    }

private:
    RecordingHost mHost;
    FileAnalysis mAnalysis;
};
