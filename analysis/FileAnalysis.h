#pragma once
// The analysis state of the main window and its run: one HTML file in, the statistics report
// "log.txt" out. The window owns one FileAnalysis for its whole life; runs happen one after
// another on the same state, each starting from empty lists.
//
// A run never shows anything itself: the busy pointer and the opening of the finished report go
// through the AnalysisHost, and a failure (report not writable, input unreadable) comes back as
// a Status for the caller to show. Malformed HTML or CSS is never a failure.

#include "analysis/AnalysisHost.h"
#include "analysis/CountingRule.h"
#include "list/cThesaurus.h"
#include "platform/ContentBlock.h"
#include "platform/Status.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// How a report ends: "Nicht gefunden", one of the two notes on the length line, or the sections.
enum class ReportOutcome { NotFound, NotScanned, Scanned };

class FileAnalysis
{
public:
    explicit FileAnalysis(AnalysisHost& host);

    // Creates the four result lists with their switches (links, images, scripts, style sheets).
    void InitLists();
    // The report is sProgramFolder + "/log.txt"; no separator is added or removed.
    void InitReportPath(const std::string& sProgramFolder);

    void InFile(std::string sPath);
    const std::string& InFile() const;
    const std::string& LogFile() const;

    // The whole run: busy pointer on, report of InFile() built and written over LogFile() (the
    // old report is replaced at once, never left half-written), report handed to the host,
    // pointer off. On failure nothing is opened, the old report stays, and the error (with the
    // path and the system's reason) is returned; the pointer is reset in every case.
    [[nodiscard]] platform::Status AnalyzeFile();

    // The run without the report file: sReport receives exactly the bytes "log.txt" would hold
    // for InFile(), and outcome how the report ends. Touches no report, opens nothing. Fails only
    // when the input, found by FileExists, cannot be read.
    [[nodiscard]] platform::Status BuildReport(std::string& sReport, ReportOutcome& outcome);

    // The results of the last run; the counted ones in the report's order.
    std::vector<CountedTarget> Links() const { return mLinkCounter.Targets(); }
    std::vector<CountedTarget> Images() const { return mImageCounter.Targets(); }
    const cThesaurus& Scripts() const { return mScripts; }
    std::vector<CountedTarget> Css() const { return mCssCounter.Targets(); }
    // The length of the last file read, and whether the last scan met a SCRIPT tag.
    int64_t InLen() const { return mInLen; }
    bool ScriptTagsFound() const { return mScriptTagsFound; }
    // The content of the last scanned file, line breaks and tabs turned into blanks.
    std::string_view Content() const { return mContent; }

private:
    friend class FileAnalysisProbe; // tests reach the operations below through it

    // A tag of the content whose text begins with STYLE or SCRIPT (in any case): the only tags
    // at which the style and script walks do anything.
    struct BlockTag
    {
        int32_t nStart;
        int32_t nEnd;
    };

    void SetContent(platform::ContentBlock content);
    // The current tag's text: between mTagStart and mTagEnd, blanks removed at both ends.
    std::string_view CurrentTag() const;
    // Moves mTagStart and mTagEnd to the next tag from the cursor mTagEnd on; false when the
    // walk ends (no "<", or no ">" after it).
    bool NextTag();
    void WalkTags();
    void NoteBlockTag(std::string_view sTagText);
    const std::vector<BlockTag>& BlockTags();
    void WriteScriptSection(std::string& sOut);

    static void BlankControlChars(std::span<char> sText);
    void ParseTag(std::string& sLink, std::string& sImage);
    // ParseTag on the current tag's text, once the outputs are empty and the tag not.
    void ParseTagText(std::string_view t, std::string& sLink, std::string& sImage);
    static bool ReadAttrValue(std::string_view sTag, int32_t nLen, int32_t& nPos, int32_t& nEnd);
    void ScanStyleDecls(std::string_view sDecls);
    static std::string UnwrapUrl(std::string_view sArg);
    static std::string_view UnwrapUrlView(std::string_view sArg);
    void ScanStyles();
    bool ScanScripts();

    AnalysisHost& mHost;

    int32_t mTagStart = 0;
    int32_t mTagEnd = 0;
    std::string mInFile;
    int64_t mInLen = 0; // the true length, also of files of 2 GiB and more
    platform::ContentBlock mContent;
    // The block the next run reads into: the one scanned the time before, whose memory serves
    // again (a run that does not scan leaves mContent as it was).
    platform::ContentBlock mSpareContent;
    std::string mLogFile;
    cThesaurus mScripts;
    // The link targets, image sources and style-sheet URLs, counted by the counting rule.
    OccurrenceCounter mLinkCounter;
    OccurrenceCounter mImageCounter;
    OccurrenceCounter mCssCounter;

    std::string mProgramFolder;
    // Every tag walk visits the tags of the main walk, or a part of them: a walk that jumps to
    // the end of a block lands on the ">" that ends one of them. So the main walk notes the
    // STYLE and SCRIPT tags once, with the cursor where every walk ends, and the later walks go
    // through that short list instead of searching every tag again.
    std::vector<BlockTag> mBlockTags;
    int32_t mWalkEndStart = 0;
    int32_t mWalkEndEnd = 0;
    bool mBlockTagsKnown = false;
    bool mScriptTagsFound = false;
};
