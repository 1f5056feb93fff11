// Every search whose result counts as "none" beyond the block end is limited to it; the searches
// remember what they found between calls (ForwardFind), so thousands of blocks sharing one far
// "}", " URL" or ")" cost one pass; the answers are those of a fresh search every time.
//
// Texts that many blocks share are read once: the rules that run to one "}" (one per block,
// since the next rule of a block is sought after that "}") are read together by
// ScanStyleDeclSuffixes.

#include "analysis/StyleScanner.h"

#include "analysis/DeclSuffixes.h"
#include "analysis/ForwardFind.h"
#include "analysis/StyleDecls.h"
#include "analysis/TagSearch.h"
#include "text/Text.h"

#include <vector>

namespace {

constexpr std::string_view kStyleTag = "STYLE";
constexpr std::string_view kCloseTag = "</STYLE>";
constexpr std::string_view kImport = "@IMPORT ";
constexpr std::string_view kBlankUrl = " URL";

constexpr int32_t Len(std::string_view s)
{
    return static_cast<int32_t>(s.size());
}

class StyleBlocks
{
public:
    StyleBlocks(std::string_view sContent, TargetTally& css) : mContent(sContent), mCss(css) { }

    void Scan(std::span<const BlockTag> blockTags);

private:
    void Rules(int32_t b, int32_t nBlockEnd);
    void Imports(int32_t b, int32_t nBlockEnd);
    // The rule from the "{" at l to the "}" at r.
    void Rule(int32_t l, int32_t r);
    void FlushRules();

    std::string_view mContent;
    TargetTally& mCss;
    ForwardFind mCloseTag { mContent, kCloseTag, true };
    ForwardFind mOpenBrace { mContent, "{" };
    ForwardFind mCloseBrace { mContent, "}" };
    ForwardFind mUrl { mContent, "URL", true };
    ForwardFind mImport { mContent, kImport, true };
    ForwardFind mBlankUrl { mContent, kBlankUrl, true };
    ForwardFind mCloseParen { mContent, ")" };

    // The rules read so far that end at the "}" at mRulesEnd, by the positions of their "{".
    int32_t mRulesEnd = 0;
    std::vector<int32_t> mRuleStarts;
};

void StyleBlocks::Scan(std::span<const BlockTag> blockTags)
{
    int32_t nTagEnd = 0;
    for (const BlockTag& next : blockTags) {
        if (next.nStart <= nTagEnd)
            continue; // inside a block already read
        nTagEnd = next.nEnd;
        if (!LettersAt(next.sText, 0, kStyleTag))
            continue;
        const int32_t c = mCloseTag.From(nTagEnd + 1);
        if (c == 0)
            break;
        const int32_t b = nTagEnd;
        const int32_t nBlockEnd = c + Len(kCloseTag) - 1; // its ">"
        nTagEnd = nBlockEnd;
        Rules(b, nBlockEnd);
        Imports(b, nBlockEnd);
    }
    FlushRules();
}

void StyleBlocks::Rules(int32_t b, int32_t nBlockEnd)
{
    for (int32_t s = b;;) {
        const int32_t l = mOpenBrace.From(s + 1, nBlockEnd);
        if (l == 0 || l > nBlockEnd)
            return;
        const int32_t r = mCloseBrace.From(l + 1);
        if (r == 0)
            return;
        Rule(l, r);
        s = r;
    }
}

void StyleBlocks::Rule(int32_t l, int32_t r)
{
    if (r != mRulesEnd)
        FlushRules();
    mRulesEnd = r;
    mRuleStarts.push_back(l);
}

void StyleBlocks::FlushRules()
{
    if (mRuleStarts.empty())
        return;
    const int32_t l = mRuleStarts.front();
    const int32_t r = mRulesEnd;
    // Only a word holding "URL" (in any case) can count anything, so rules without one need
    // not be read.
    if (mUrl.From(l + 1, r - Len("URL")) != 0) {
        const std::string_view sText = text::Mid(mContent, l + 1, r - l - 1);
        if (mRuleStarts.size() == 1) {
            ScanStyleDecls(sText, mCss);
        } else {
            std::vector<size_t> starts;
            starts.reserve(mRuleStarts.size());
            for (int32_t k : mRuleStarts)
                starts.push_back(static_cast<size_t>(k - l));
            ScanStyleDeclSuffixes(sText, starts, mCss);
        }
    }
    mRuleStarts.clear();
}

void StyleBlocks::Imports(int32_t b, int32_t nBlockEnd)
{
    for (int32_t s = b;;) {
        const int32_t d = mImport.From(s + 1, nBlockEnd);
        if (d == 0 || d > nBlockEnd)
            return;
        // The blank that ends "@IMPORT " may itself be the blank of " URL".
        const int32_t nImportBlank = d + Len(kImport) - 1;
        const int32_t e = mBlankUrl.From(nImportBlank);
        if (e == 0)
            return;
        // Only blanks may stand between "@IMPORT " and " URL".
        int32_t k = nImportBlank + 1;
        while (k <= e - 1 && mContent[k - 1] == ' ')
            ++k;
        if (k <= e - 1) {
            s = nImportBlank;
            continue;
        }
        const int32_t f = mCloseParen.From(e + Len(kBlankUrl));
        if (f == 0)
            return;
        const std::string_view sUrl
            = UnwrapUrl(text::TrimBlanks(text::Span(mContent, e + Len(kBlankUrl), f)));
        if (!sUrl.empty())
            mCss.Count(sUrl);
        s = nImportBlank;
    }
}

} // namespace

void ScanStyles(std::string_view sContent, std::span<const BlockTag> blockTags, TargetTally& css)
{
    StyleBlocks(sContent, css).Scan(blockTags);
}
