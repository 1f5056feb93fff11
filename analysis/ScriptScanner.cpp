// The script scanner: a tag walk of its own that lists the source of every SCRIPT tag and the
// functions defined with "function name(...) {...}" inside SCRIPT blocks, in the order found.
//
// The walk goes through the STYLE and SCRIPT tags the main walk noted (BlockTags), which are
// the only tags at which it stops; it ends with the cursor where a walk of all tags ends.
//
// Only the word FUNCTION followed by a blank is recognised, wherever it stands in a block, and a
// body ends at the first "}" after its "{". A search whose result counts as "none" beyond the
// block end stops there; the others, which run on past it, are remembered between calls
// (ForwardFind), so many small blocks before one far match cost one pass; the answers are
// those of a fresh search every time.

#include "analysis/FileAnalysis.h"

#include "analysis/CaseFind.h"
#include "analysis/ForwardFind.h"
#include "analysis/TagSearch.h"
#include "text/Text.h"

namespace {

// Longest name (text between "FUNCTION " and "(") and parameter text that are taken.
constexpr int32_t kMaxName = 80;
constexpr int32_t kMaxParams = 80;

} // namespace

bool FileAnalysis::ScanScripts()
{
    ForwardFind closeTag(mContent, "</SCRIPT>", true);
    ForwardFind function(mContent, "FUNCTION ", true);
    ForwardFind openParen(mContent, "(");
    ForwardFind closeParen(mContent, ")");
    ForwardFind openBrace(mContent, "{");
    ForwardFind closeBrace(mContent, "}");

    const std::vector<BlockTag>& tags = BlockTags();
    mTagEnd = 0;
    mScripts.Sorted(true);
    bool bFound = false;
    for (const BlockTag& next : tags) {
        if (next.nStart <= mTagEnd)
            continue; // inside a block already read
        mTagStart = next.nStart;
        mTagEnd = next.nEnd;
        const std::string_view t = CurrentTag();
        const auto L = static_cast<int32_t>(t.size());
        if (!LettersAt(t, 0, "SCRIPT"))
            continue;
        bFound = true;

        if (int32_t p = FindCase(t, 6, " SRC"); p != 0) {
            int32_t q = FindChar(t, p + 4, '=');
            int32_t e = 0;
            if (q != 0 && ReadAttrValue(t, L, q, e) && e - q - 1 != 0)
                mScripts.Add("-> " + std::string(text::TrimBlanks(text::Mid(t, q + 1, e - q - 1))));
        }

        const int32_t c = closeTag.From(mTagEnd + 1);
        if (c == 0)
            return bFound;
        int32_t k = mTagEnd;
        const int32_t nBlockEnd = c + 8;
        mTagEnd = nBlockEnd;

        for (;;) {
            const int32_t f = function.From(k + 1, nBlockEnd);
            if (f == 0 || f > nBlockEnd)
                break;
            const int32_t o = openParen.From(f + 10);
            if (o == 0)
                break;
            const int32_t n = o - f - 9;
            std::string_view sName;
            if (n <= kMaxName) {
                sName = text::TrimBlanks(text::Mid(mContent, f + 9, n));
                if (sName.empty() || sName.find(' ') != std::string_view::npos) {
                    k = f + 9;
                    continue;
                }
            }
            const int32_t z = closeParen.From(o + 1, nBlockEnd);
            if (z == 0 || z > nBlockEnd)
                break;
            const int32_t m = z - o - 1;
            const std::string_view sParams
                = m > kMaxParams ? "..." : text::TrimBlanks(text::Mid(mContent, o + 1, m));
            const int32_t l = openBrace.From(z + 1, nBlockEnd);
            if (l == 0 || l > nBlockEnd)
                break;
            const int32_t r = closeBrace.From(l + 1, nBlockEnd);
            if (r == 0 || r > nBlockEnd)
                break;
            if (!sName.empty()) {
                const int32_t i = mScripts.Add("function " + std::string(sName));
                if (i > -1)
                    mScripts.Tag(i, std::string(sParams));
            }
            k = r;
        }
    }
    mTagStart = mWalkEndStart;
    mTagEnd = mWalkEndEnd;
    return bFound;
}
