#include "analysis/TagWalk.h"

#include "analysis/TagAttributes.h"
#include "analysis/TagSearch.h"
#include "text/NearByte.h"
#include "text/Text.h"

bool TagCursor::NextTag()
{
    mTagStart = text::InChr(mTagEnd + 1, mContent, '<');
    if (mTagStart == 0)
        return false;
    mTagEnd = text::InChr(mTagStart + 1, mContent, '>');
    return mTagEnd != 0;
}

std::string_view TagCursor::TagText() const
{
    // 0-based, the text strictly between runs from index mTagStart to index mTagEnd - 2.
    return text::TrimBlanks(mContent.substr(static_cast<size_t>(mTagStart),
                                            static_cast<size_t>(mTagEnd - mTagStart - 1)));
}

void WalkTags(std::string_view sContent, TargetTally& links, TargetTally& images, TargetTally& css,
              std::vector<BlockTag>& blockTags)
{
    // The walk of TagCursor, on pointers: it runs once for every tag of the page. Both brackets
    // mostly stand a few dozen bytes on, where the inline search beats a call of memchr.
    blockTags.clear();
    const char* const pBegin = sContent.data();
    const char* const pEnd = pBegin + sContent.size();
    const char* p = pBegin;
    while (p < pEnd) {
        const char* pOpen = text::FindByteNear(p, pEnd, '<');
        if (!pOpen)
            break;
        const char* pClose = text::FindByteNear(pOpen + 1, pEnd, '>');
        if (!pClose)
            break;
        p = pClose + 1;
        const char* b = pOpen + 1;
        const char* e = pClose;
        while (b < e && *b == ' ')
            ++b;
        if (b == e || *b == '/')
            continue; // nothing between the brackets, or a closing tag: it names nothing
        while (e[-1] == ' ')
            --e;
        const std::string_view t(b, size_t(e - b));
        if ((t[0] | 0x20) == 's' && (LettersAt(t, 0, "STYLE") || LettersAt(t, 0, "SCRIPT")))
            blockTags.push_back({ static_cast<int32_t>(pOpen - pBegin) + 1,
                                  static_cast<int32_t>(pClose - pBegin) + 1, t });
        const TagTargets found = ParseTag(t, css);
        if (!found.sLink.empty())
            links.Count(found.sLink);
        else if (!found.sImage.empty())
            images.Count(found.sImage);
    }
}
