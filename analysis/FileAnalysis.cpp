#include "analysis/FileAnalysis.h"

#include "analysis/CountingRule.h"
#include "analysis/ReportWriter.h"
#include "analysis/TagSearch.h"
#include "platform/FileExists.h"
#include "platform/FileSystem.h"
#include "platform/NumberFormat.h"
#include "text/Text.h"

#include <utility>

namespace {

// Files longer than this are not scanned; a file of exactly this length still is.
constexpr int64_t kMaxScanned = 0x100000;

// Room in the report for the style-sheet and script sections, whose size is known only once
// they are scanned; a larger one makes the report grow as it would anyway.
constexpr size_t kLateSectionsRoom = 16384;

// Resets the busy pointer however the run ends.
class BusyPointer
{
public:
    explicit BusyPointer(AnalysisHost& host) : mHost(host) { mHost.SetBusy(true); }
    ~BusyPointer() { mHost.SetBusy(false); }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;

private:
    AnalysisHost& mHost;
};

} // namespace

FileAnalysis::FileAnalysis(AnalysisHost& host) : mHost(host) { }

void FileAnalysis::InitLists()
{
    mLinkCounter.Clear();
    mImageCounter.Clear();
    mCssCounter.Clear();
    mScripts.Clear();
    mScripts.Sorted(true);
    mScripts.TextComp(false);
    mScripts.Unique(true);
}

void FileAnalysis::InitReportPath(const std::string& sProgramFolder)
{
    mProgramFolder = sProgramFolder;
    mLogFile = sProgramFolder + "/log.txt";
}

void FileAnalysis::InFile(std::string sPath)
{
    mInFile = std::move(sPath);
}

const std::string& FileAnalysis::InFile() const
{
    return mInFile;
}

const std::string& FileAnalysis::LogFile() const
{
    return mLogFile;
}

platform::Status FileAnalysis::AnalyzeFile()
{
    BusyPointer busy(mHost);
    std::string sReport;
    ReportOutcome outcome;
    platform::Status status = BuildReport(sReport, outcome);
    if (!status.ok())
        return status;
    // Written whole beside the old report and renamed over it: a link in the report's place is
    // replaced, not followed, and no reader ever sees half a report.
    status = platform::ReplaceFile(mLogFile, sReport);
    if (!status.ok())
        return status;
    mHost.OpenDocument(mProgramFolder, "log.txt");
    return status;
}

platform::Status FileAnalysis::BuildReport(std::string& sReport, ReportOutcome& outcome)
{
    mLinkCounter.Clear();
    mImageCounter.Clear();
    mScripts.Clear();
    mCssCounter.Clear();

    mScriptTagsFound = false;
    std::string sOut;
    report::WriteHead(sOut, mInFile);
    if (!platform::FileExists(mInFile)) {
        sOut += "Nicht gefunden";
        sReport = std::move(sOut);
        outcome = ReportOutcome::NotFound;
        return platform::Status::Ok();
    }

    // Read into the spare block: mContent keeps the last scanned file until a run scans.
    int64_t nLength = 0;
    // The file read is the one FileExists found: blanks around the path count for neither (the
    // "Datei: " line still names the path as given, and so does an error).
    const std::string sPath(text::TrimBlanks(mInFile));
    platform::Status status
        = platform::Fs().ReadContent(sPath, kMaxScanned, mSpareContent, nLength);
    if (!status.ok())
        return status.WithPath(mInFile);
    mInLen = nLength;

    sOut += "Länge: ";
    sOut += platform::FormatThousands(mInLen);
    sOut += " Byte";
    if (mInLen == 0) {
        sOut += "; kein Scan möglich, da leere Datei";
    } else if (mInLen > kMaxScanned) {
        sOut += "; kein Scan durchgeführt, da > 1 Mb";
    } else {
        sOut += report::kLineEnd;
        BlankControlChars(mSpareContent);
        SetContent(std::move(mSpareContent));
        WalkTags();
        // The report in one block: grown by doubling, it would be copied several times and touch
        // about twice its size, each new page a fault in a fresh process.
        const int32_t nLinks = static_cast<int32_t>(mLinkCounter.Size());
        const int32_t nImages = static_cast<int32_t>(mImageCounter.Size());
        sOut.reserve(sOut.size() + report::CountedSectionRoom(nLinks, mLinkCounter.TextBytes())
                     + report::CountedSectionRoom(nImages, mImageCounter.TextBytes())
                     + kLateSectionsRoom);
        report::WriteCountedSection(sOut, mLinkCounter.Targets(), "Links - HREF: ");
        report::WriteCountedSection(sOut, mImageCounter.Targets(), "Bilder - IMG: ");
        ScanStyles();
        report::WriteCountedSection(sOut, mCssCounter.Targets(), "CSS - URL: ");
        WriteScriptSection(sOut);
        sReport = std::move(sOut);
        outcome = ReportOutcome::Scanned;
        return platform::Status::Ok();
    }
    sReport = std::move(sOut);
    outcome = ReportOutcome::NotScanned;
    return platform::Status::Ok();
}

void FileAnalysis::SetContent(platform::ContentBlock content)
{
    mSpareContent = std::move(mContent);
    mContent = std::move(content);
    mBlockTags.clear();
    mBlockTagsKnown = false;
}

bool FileAnalysis::NextTag()
{
    // The "<" from the cursor on, then the first ">" after it: a further "<" between belongs to
    // the tag.
    mTagStart = FindChar(mContent, mTagEnd + 1, '<');
    if (mTagStart == 0)
        return false;
    mTagEnd = FindChar(mContent, mTagStart + 1, '>');
    return mTagEnd != 0;
}

void FileAnalysis::WalkTags()
{
    std::string sLink;
    std::string sImage;
    mBlockTags.clear();
    mTagEnd = 0;
    while (NextTag()) {
        sLink.clear();
        sImage.clear();
        const std::string_view t = CurrentTag();
        NoteBlockTag(t);
        ParseTagText(t, sLink, sImage);
        if (!sLink.empty())
            mLinkCounter.Count(sLink);
        else if (!sImage.empty())
            mImageCounter.Count(sImage);
    }
    mWalkEndStart = mTagStart;
    mWalkEndEnd = mTagEnd;
    mBlockTagsKnown = true;
}

void FileAnalysis::NoteBlockTag(std::string_view sTagText)
{
    // Only the start of the tag text matters.
    if (!sTagText.empty() && (sTagText[0] | 0x20) == 's'
        && (LettersAt(sTagText, 0, "STYLE") || LettersAt(sTagText, 0, "SCRIPT")))
        mBlockTags.push_back({ mTagStart, mTagEnd });
}

const std::vector<FileAnalysis::BlockTag>& FileAnalysis::BlockTags()
{
    if (mBlockTagsKnown)
        return mBlockTags;
    // Content set without the main walk (tests): the same walk, without reading the tags.
    mBlockTags.clear();
    mTagEnd = 0;
    while (NextTag())
        NoteBlockTag(CurrentTag());
    mWalkEndStart = mTagStart;
    mWalkEndEnd = mTagEnd;
    mBlockTagsKnown = true;
    return mBlockTags;
}

void FileAnalysis::WriteScriptSection(std::string& sOut)
{
    sOut += report::kRuleEquals;
    sOut += report::kLineEnd;
    sOut += "Java - SCRIPT:";
    mScriptTagsFound = ScanScripts();
    if (!mScriptTagsFound) {
        sOut += " 0";
        return;
    }
    const int32_t n = mScripts.Count();
    // Unsorted, the list gives its entries in the order they were found; the next scan sorts
    // it again before it adds.
    mScripts.Sorted(false);
    sOut += report::kLineEnd;
    sOut += report::kRuleDashes;
    if (n == 0) {
        sOut += report::kLineEnd;
        sOut += "[Code]";
        return;
    }
    for (int32_t i = 0; i < n; ++i) {
        sOut += report::kLineEnd;
        const std::string sEntry = mScripts.Entry(i);
        if (text::Mid(sEntry, 1, 3) == "-> ") {
            sOut += sEntry;
        } else {
            sOut += "   ";
            sOut += sEntry;
            sOut += "(";
            sOut += mScripts.Tag(i);
            sOut += ")";
        }
    }
}

void FileAnalysis::BlankControlChars(std::span<char> sText)
{
    // One pass does what replacing CR, then LF, then TAB does: each becomes a blank in place.
    // Written without a branch, so that the compiler can do many characters at a time.
    for (char& c : sText)
        c = ((c == '\r') | (c == '\n') | (c == '\t')) ? ' ' : c;
}
