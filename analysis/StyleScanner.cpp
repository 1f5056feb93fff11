// The style block scanner: a tag walk of its own that reads every STYLE block, counting the
// url(...) values of its rules and of its @import rules in mCss.
//
// The walk goes through the STYLE and SCRIPT tags the main walk noted (BlockTags), which are
// the only tags at which it stops; it ends with the cursor where a walk of all tags ends.
//
// Braces are not matched: a rule runs from a "{" to the first "}" after it, even when that "}"
// lies far behind the block. A search whose result counts as "none" beyond the block end (or
// the rule's end) stops there; all searches remember what they found between calls
// (ForwardFind), so that thousands of blocks sharing one far "}" or " URL" cost one pass; the
// answers are those of a fresh search every time.

#include "analysis/FileAnalysis.h"

#include "analysis/CountingRule.h"
#include "analysis/ForwardFind.h"
#include "analysis/TagSearch.h"
#include "text/Text.h"

void FileAnalysis::ScanStyles()
{
    ForwardFind closeTag(mContent, "</STYLE>", true);
    ForwardFind openBrace(mContent, "{");
    ForwardFind closeBrace(mContent, "}");
    ForwardFind url(mContent, "URL", true);
    ForwardFind import(mContent, "@IMPORT ", true);
    ForwardFind blankUrl(mContent, " URL", true);
    ForwardFind closeParen(mContent, ")");

    const std::vector<BlockTag>& tags = BlockTags();
    mTagEnd = 0;
    for (const BlockTag& next : tags) {
        if (next.nStart <= mTagEnd)
            continue; // inside a block already read
        mTagStart = next.nStart;
        mTagEnd = next.nEnd;
        if (!LettersAt(CurrentTag(), 0, "STYLE"))
            continue;
        const int32_t c = closeTag.From(mTagEnd + 1);
        if (c == 0)
            return;
        const int32_t b = mTagEnd;
        const int32_t nBlockEnd = c + 7;
        mTagEnd = nBlockEnd;

        for (int32_t s = b;;) {
            const int32_t l = openBrace.From(s + 1, nBlockEnd);
            if (l == 0 || l > nBlockEnd)
                break;
            const int32_t r = closeBrace.From(l + 1);
            if (r == 0)
                break;
            // Only a word holding "URL" (in any case) can count anything, so a rule without
            // one need not be read.
            const int32_t u = url.From(l + 1, r - 3);
            if (u != 0)
                ScanStyleDecls(text::Mid(mContent, l + 1, r - l - 1));
            s = r;
        }

        for (int32_t s = b;;) {
            const int32_t d = import.From(s + 1, nBlockEnd);
            if (d == 0 || d > nBlockEnd)
                break;
            const int32_t e = blankUrl.From(d + 7);
            if (e == 0)
                break;
            // Only blanks may stand between "@IMPORT " and " URL".
            int32_t k = d + 8;
            while (k <= e - 1 && mContent[k - 1] == ' ')
                ++k;
            if (k <= e - 1) {
                s = d + 7;
                continue;
            }
            const int32_t f = closeParen.From(e + 4);
            if (f == 0)
                break;
            const std::string sUrl = UnwrapUrl(text::TrimBlanks(text::Span(mContent, e + 4, f)));
            if (!sUrl.empty())
                mCssCounter.Count(sUrl);
            s = d + 7;
        }
    }
    mTagStart = mWalkEndStart;
    mTagEnd = mWalkEndEnd;
}
