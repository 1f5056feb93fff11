#include "analysis/TagWalk.h"

#include "analysis/TagAttributes.h"
#include "analysis/TagSearch.h"
#include "text/NearByte.h"
#include "text/Text.h"
#include "text/WideVectors.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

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

namespace {

// The tag walk with a search for the next bracket: Finder::Find(p, pEnd, c) gives the first c in
// [p, pEnd), or null.
template<typename Finder>
inline void WalkWith(std::string_view sContent, TargetTally& links, TargetTally& images,
                     TargetTally& css, std::vector<BlockTag>& blockTags)
{
    // The walk of TagCursor, on pointers: it runs once for every tag of the page. Both brackets
    // mostly stand a few dozen bytes on, where the inline search beats a call of memchr.
    blockTags.clear();
    const char* const pBegin = sContent.data();
    const char* const pEnd = pBegin + sContent.size();
    const char* p = pBegin;
    while (p < pEnd) {
        const char* pOpen = Finder::Find(p, pEnd, '<');
        if (!pOpen)
            break;
        const char* pClose = Finder::Find(pOpen + 1, pEnd, '>');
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

struct NearFinder
{
    static const char* Find(const char* p, const char* pEnd, char c)
    {
        return text::FindByteNear(p, pEnd, c);
    }
};

#if defined(__x86_64__) && !defined(__AVX2__)
// The first 16 places tested at once, as FindByteNear does (most brackets stand there), the next
// 64 places 32 at a time, where FindByteNear would take four tests of sixteen.
struct WideFinder
{
    __attribute__((target("avx2"))) static const char* Find(const char* p, const char* pEnd, char c)
    {
        if (pEnd - p >= 16) {
            const auto bits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), _mm_set1_epi8(c))));
            if (bits != 0)
                return p + __builtin_ctz(bits);
            p += 16;
        }
        const __m256i v = _mm256_set1_epi8(c);
        for (int k = 0; k < 2 && pEnd - p >= 32; ++k, p += 32) {
            const auto bits = static_cast<unsigned>(_mm256_movemask_epi8(
                _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)), v)));
            if (bits != 0)
                return p + __builtin_ctz(bits);
        }
        return text::FindByteNear(p, pEnd, c);
    }
};

// The walk built for processors with AVX2, every search inlined into it.
__attribute__((target("avx2"), flatten)) void WalkTagsWide(std::string_view sContent,
                                                           TargetTally& links, TargetTally& images,
                                                           TargetTally& css,
                                                           std::vector<BlockTag>& blockTags)
{
    WalkWith<WideFinder>(sContent, links, images, css, blockTags);
}
#endif

} // namespace

void WalkTags(std::string_view sContent, TargetTally& links, TargetTally& images, TargetTally& css,
              std::vector<BlockTag>& blockTags)
{
#if defined(__x86_64__) && !defined(__AVX2__)
    if (text::HasWideVectors()) {
        WalkTagsWide(sContent, links, images, css, blockTags);
        return;
    }
#endif
    WalkWith<NearFinder>(sContent, links, images, css, blockTags);
}
