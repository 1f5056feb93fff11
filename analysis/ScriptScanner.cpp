// A search whose result counts as "none" beyond the block end stops there; the others, which
// run on past it, are remembered between calls (ForwardFind), so many small blocks before one
// far match cost one pass; the answers are those of a fresh search every time.

#include "analysis/ScriptScanner.h"

#include "analysis/CaseFind.h"
#include "analysis/CountingRule.h"
#include "analysis/ForwardFind.h"
#include "analysis/TagAttributes.h"
#include "analysis/TagSearch.h"
#include "text/Text.h"

#include <string>
#include <utility>

namespace {

constexpr std::string_view kScriptTag = "SCRIPT";
constexpr std::string_view kCloseTag = "</SCRIPT>";
constexpr std::string_view kSrc = " SRC";
constexpr std::string_view kFunction = "FUNCTION ";

// Longest name (text between "FUNCTION " and "(") and parameter text that are taken.
constexpr int32_t kMaxName = 80;
constexpr int32_t kMaxParams = 80;

constexpr int32_t Len(std::string_view s)
{
    return static_cast<int32_t>(s.size());
}

// The entries found so far; each source and each function name is listed once, with what its
// first entry had. Whether a text was met before is asked of a counter under the keyed hash:
// no input can make a lookup slow, and a lookup does not compare a name with a dozen others as
// an ordered set's did (names sharing a long beginning made that most of a page's time).
class ScriptList
{
public:
    explicit ScriptList(ScriptEntryList& entries) : mEntries(entries) { }

    void Source(std::string_view sSource)
    {
        // The counter leaves the empty text out: an all-blank source is told apart here.
        const bool bNew
            = sSource.empty() ? !std::exchange(mEmptySource, true) : FirstTime(mSources, sSource);
        if (bNew)
            mEntries.push_back({ ScriptEntry::Kind::Source, sSource, {} });
    }
    void Function(std::string_view sName, std::string_view sParameters)
    {
        if (FirstTime(mFunctions, sName))
            mEntries.push_back({ ScriptEntry::Kind::Function, sName, sParameters });
    }

private:
    static bool FirstTime(OccurrenceCounter& seen, std::string_view sText)
    {
        const size_t nBefore = seen.Size();
        seen.Count(sText);
        return seen.Size() > nBefore;
    }

    ScriptEntryList& mEntries;
    // Views of the texts: they stand in the page's content, which outlives the scan.
    OccurrenceCounter mSources { OccurrenceCounter::Texts::Viewed };
    OccurrenceCounter mFunctions { OccurrenceCounter::Texts::Viewed }; // never given an empty name
    bool mEmptySource = false;
};

} // namespace

bool ScanScripts(std::string_view sContent, std::span<const BlockTag> blockTags,
                 ScriptEntryList& entries)
{
    ForwardFind closeTag(sContent, kCloseTag, true);
    ForwardFind function(sContent, kFunction, true);
    ForwardFind openParen(sContent, "(");
    ForwardFind closeParen(sContent, ")");
    ForwardFind openBrace(sContent, "{");
    ForwardFind closeBrace(sContent, "}");

    ScriptList list(entries);
    bool bFound = false;
    int32_t nTagEnd = 0;
    for (const BlockTag& next : blockTags) {
        if (next.nStart <= nTagEnd)
            continue; // inside a block already read
        nTagEnd = next.nEnd;
        const std::string_view t = next.sText;
        const auto L = static_cast<int32_t>(t.size());
        if (!LettersAt(t, 0, kScriptTag))
            continue;
        bFound = true;

        if (int32_t p = FindCase(t, Len(kScriptTag), kSrc); p != 0) {
            int32_t q = text::InChr(p + Len(kSrc), t, '=');
            int32_t e = 0;
            if (q != 0 && ReadAttrValue(t, L, q, e) && e - q - 1 != 0)
                list.Source(text::TrimBlanks(text::Mid(t, q + 1, e - q - 1)));
        }

        const int32_t c = closeTag.From(nTagEnd + 1);
        if (c == 0)
            return bFound;
        int32_t k = nTagEnd;
        const int32_t nBlockEnd = c + Len(kCloseTag) - 1; // its ">"
        nTagEnd = nBlockEnd;

        for (;;) {
            const int32_t f = function.From(k + 1, nBlockEnd);
            if (f == 0 || f > nBlockEnd)
                break;
            const int32_t nNameStart = f + Len(kFunction);
            // From one character after the name's first: a "(" right after the blank is passed
            // over.
            const int32_t o = openParen.From(nNameStart + 1);
            if (o == 0)
                break;
            const int32_t n = o - nNameStart;
            std::string_view sName;
            if (n <= kMaxName) {
                sName = text::TrimBlanks(text::Mid(sContent, nNameStart, n));
                if (sName.empty() || sName.find(' ') != std::string_view::npos) {
                    k = nNameStart;
                    continue;
                }
            }
            const int32_t z = closeParen.From(o + 1, nBlockEnd);
            if (z == 0 || z > nBlockEnd)
                break;
            const int32_t m = z - o - 1;
            const std::string_view sParams
                = m > kMaxParams ? "..." : text::TrimBlanks(text::Mid(sContent, o + 1, m));
            const int32_t l = openBrace.From(z + 1, nBlockEnd);
            if (l == 0 || l > nBlockEnd)
                break;
            const int32_t r = closeBrace.From(l + 1, nBlockEnd);
            if (r == 0 || r > nBlockEnd)
                break;
            if (!sName.empty())
                list.Function(sName, sParams);
            k = r;
        }
    }
    return bFound;
}
