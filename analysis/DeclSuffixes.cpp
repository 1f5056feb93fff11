#include "analysis/DeclSuffixes.h"

#include "analysis/StyleDecls.h"
#include "analysis/TagSearch.h"

#include <cstdint>
#include <cstring>
#include <queue>
#include <vector>

// ScanStyleDecls on a suffix sText[x, n) reads, in order: declarations, each running from x
// (or from just after a ";") to the next ";" or the end; in a declaration, the value after its
// first ":"; in a value, words, each running to the next blank, ";" or the end; in a word, the
// argument after its first "URL". Where each of these begins fixes where it ends and what it
// gives, so the suffixes that reach one beginning share everything from there on. The pass
// keeps, for each beginning still ahead, how many suffixes reach it, and visits the beginnings
// in the order of the text, each once.
//
// The trimming of ScanStyleDecls changes nothing here: the characters of codes 0 to 32 it
// removes around a declaration or a word hold no ":", no blank-free "URL" and no part of an
// argument, and a word is trimmed again on its own.

namespace {

constexpr std::string_view kUrl = "URL";

// What begins at a position, in the order the pass must visit them at one position: a
// declaration's value may begin with a word there, and a word may begin with its URL.
enum Kind : uint64_t { kDecl = 0, kWord = 1, kUrlArg = 2 };

struct Reach
{
    uint64_t nKey; // position * 3 + kind: the order of the visits
    int64_t nSuffixes; // how many suffixes reach this beginning
    size_t nWordEnd; // for kUrlArg: the end of the word the URL stands in

    bool operator>(const Reach& other) const { return nKey > other.nKey; }
};

// The first position at or after i of something in sText, or sText.size(); for starts that
// never go back, a search starts only where the last answer lies behind it.
template<typename Find> class NextOf
{
public:
    NextOf(std::string_view sText, Find find) : mText(sText), mFind(find) { }
    size_t From(size_t i)
    {
        if (!mKnown || i > mFound) {
            mFound = mFind(mText, i);
            mKnown = true;
        }
        return mFound;
    }

private:
    std::string_view mText;
    Find mFind;
    size_t mFound = 0;
    bool mKnown = false;
};

auto CharFinder(char c)
{
    return [c](std::string_view s, size_t i) {
        if (i >= s.size())
            return s.size();
        const void* hit = std::memchr(s.data() + i, c, s.size() - i);
        return hit ? static_cast<size_t>(static_cast<const char*>(hit) - s.data()) : s.size();
    };
}

size_t FindUrl(std::string_view s, size_t i)
{
    for (; i + kUrl.size() <= s.size(); ++i) {
        if ((s[i] | 0x20) == 'u' && LettersAt(s, i, kUrl))
            return i;
    }
    return s.size();
}

} // namespace

void ScanStyleDeclSuffixes(std::string_view sText, std::span<const size_t> starts, TargetTally& css)
{
    const size_t n = sText.size();
    NextOf semicolon(sText, CharFinder(';'));
    NextOf colon(sText, CharFinder(':'));
    NextOf blank(sText, CharFinder(' '));
    NextOf url(sText, FindUrl);

    // The beginnings ahead, the next one first; one reached several times is there several
    // times, and its visits are taken together.
    std::priority_queue<Reach, std::vector<Reach>, std::greater<Reach>> ahead;
    auto reach = [&](size_t nPos, Kind kind, int64_t nSuffixes, size_t nWordEnd = 0) {
        ahead.push({ static_cast<uint64_t>(nPos) * 3 + kind, nSuffixes, nWordEnd });
    };
    for (size_t s : starts)
        reach(s, kDecl, 1);
    // The end of the last word a URL was read in, and that word without the characters of codes
    // 0 to 32 at its end: the URLs of one word are visited one after another.
    size_t nWordEnd = SIZE_MAX;
    size_t nTrimmedEnd = 0;

    while (!ahead.empty()) {
        Reach r = ahead.top();
        ahead.pop();
        while (!ahead.empty() && ahead.top().nKey == r.nKey) {
            r.nSuffixes += ahead.top().nSuffixes;
            ahead.pop();
        }
        const size_t i = static_cast<size_t>(r.nKey / 3);
        const auto kind = static_cast<Kind>(r.nKey % 3);
        switch (kind) {
        case kDecl: {
            const size_t nDeclEnd = semicolon.From(i);
            if (const size_t c = colon.From(i); c < nDeclEnd)
                reach(c + 1, kWord, r.nSuffixes);
            if (nDeclEnd < n)
                reach(nDeclEnd + 1, kDecl, r.nSuffixes);
            break;
        }
        case kWord: {
            const size_t nDeclEnd = semicolon.From(i);
            const size_t nBlank = blank.From(i);
            const size_t nWordEnd = nBlank < nDeclEnd ? nBlank : nDeclEnd;
            if (const size_t u = url.From(i); u + kUrl.size() <= nWordEnd)
                reach(u, kUrlArg, r.nSuffixes, nWordEnd);
            if (nBlank < nDeclEnd)
                reach(nBlank + 1, kWord, r.nSuffixes);
            break;
        }
        case kUrlArg: {
            // The argument runs to the end of the trimmed word; it holds no blank. The letters of
            // URL end the trimming at the latest.
            if (r.nWordEnd != nWordEnd) {
                nWordEnd = r.nWordEnd;
                nTrimmedEnd = nWordEnd;
                while (static_cast<unsigned char>(sText[nTrimmedEnd - 1]) <= 32)
                    --nTrimmedEnd;
            }
            const size_t nArg = i + kUrl.size();
            const std::string_view sUrl = UnwrapUrl(sText.substr(nArg, nTrimmedEnd - nArg));
            if (!sUrl.empty())
                css.Count(sUrl, r.nSuffixes);
            break;
        }
        }
    }
}
