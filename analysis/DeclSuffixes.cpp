#include "analysis/DeclSuffixes.h"

#include "analysis/CaseFind.h"
#include "analysis/StyleDecls.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

// ScanStyleDecls on a suffix sText[x, n) reads, in order: declarations, each running from x
// (or from just after a ";") to the next ";" or the end; in a declaration, the value after its
// first ":"; in a value, words, each running to the next blank, ";" or the end; in a word, the
// argument after its first "URL". Where each of these begins fixes where it ends and what it
// gives, so the suffixes that reach one beginning share everything from there on. The pass
// keeps, for each beginning still ahead, how many suffixes reach it, and visits the beginnings
// in the order of the text, each once.
//
// Each beginning is reached from one behind it as the next ";", ":", blank or "URL" after that
// one, and the next of something after a position never lies before the next of it after an
// earlier position. So the beginnings reached in one of these ways come in the order of the
// text: each way keeps its own queue, sorted as it is filled, and the next beginning is the
// least of the queues' fronts and of the next start. No heap, and the queues hold a few entries
// at most (only one beginning of each way can lie ahead of the place the pass has reached).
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
};

constexpr uint64_t kNoKey = UINT64_MAX;

// The beginnings reached in one way, in the order of the text: each new one lies at or after the
// last. One reached again is counted into the last entry.
class ReachQueue
{
public:
    uint64_t FrontKey() const { return mHead < mItems.size() ? mItems[mHead].nKey : kNoKey; }
    void Push(uint64_t nKey, int64_t nSuffixes)
    {
        if (mHead < mItems.size() && mItems.back().nKey == nKey)
            mItems.back().nSuffixes += nSuffixes;
        else
            mItems.push_back({ nKey, nSuffixes });
    }
    int64_t PopFront()
    {
        const int64_t nSuffixes = mItems[mHead].nSuffixes;
        if (++mHead == mItems.size()) {
            mItems.clear();
            mHead = 0;
        }
        return nSuffixes;
    }

private:
    std::vector<Reach> mItems;
    size_t mHead = 0;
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

// A stretch of many words without URL is common here (the rules of many blocks running to one
// far "}"), so the search goes by the vector scan of FindCase.
size_t FindUrl(std::string_view s, size_t i)
{
    if (i >= s.size())
        return s.size();
    const int32_t u = FindCase(s, static_cast<int32_t>(i) + 1, kUrl);
    return u == 0 ? s.size() : static_cast<size_t>(u) - 1;
}

} // namespace

void ScanStyleDeclSuffixes(std::string_view sText, std::span<const size_t> starts, TargetTally& css)
{
    const size_t n = sText.size();
    NextOf semicolon(sText, CharFinder(';'));
    NextOf colon(sText, CharFinder(':'));
    NextOf blank(sText, CharFinder(' '));
    NextOf url(sText, FindUrl);

    std::vector<size_t> sortedStarts;
    if (!std::is_sorted(starts.begin(), starts.end())) {
        sortedStarts.assign(starts.begin(), starts.end());
        std::sort(sortedStarts.begin(), sortedStarts.end());
        starts = sortedStarts;
    }
    auto key = [](size_t nPos, Kind kind) { return static_cast<uint64_t>(nPos) * 3 + kind; };
    // Declarations after a ";", values after a ":", words after a blank, URLs in a word.
    ReachQueue afterSemicolon, afterColon, afterBlank, urls;
    ReachQueue* const queues[] = { &afterSemicolon, &afterColon, &afterBlank, &urls };
    size_t nStart = 0;
    // The end of the last word a URL was read in, and that word without the characters of codes
    // 0 to 32 at its end: the URLs of one word are visited one after another.
    size_t nWordEnd = SIZE_MAX;
    size_t nTrimmedEnd = 0;

    for (;;) {
        uint64_t nKey = nStart < starts.size() ? key(starts[nStart], kDecl) : kNoKey;
        for (const ReachQueue* q : queues)
            nKey = std::min(nKey, q->FrontKey());
        if (nKey == kNoKey)
            return;
        int64_t nSuffixes = 0;
        for (; nStart < starts.size() && key(starts[nStart], kDecl) == nKey; ++nStart)
            ++nSuffixes;
        for (ReachQueue* q : queues) {
            if (q->FrontKey() == nKey)
                nSuffixes += q->PopFront();
        }
        const size_t i = static_cast<size_t>(nKey / 3);
        switch (static_cast<Kind>(nKey % 3)) {
        case kDecl: {
            const size_t nDeclEnd = semicolon.From(i);
            if (const size_t c = colon.From(i); c < nDeclEnd)
                afterColon.Push(key(c + 1, kWord), nSuffixes);
            if (nDeclEnd < n)
                afterSemicolon.Push(key(nDeclEnd + 1, kDecl), nSuffixes);
            break;
        }
        case kWord: {
            const size_t nDeclEnd = semicolon.From(i);
            const size_t nBlank = blank.From(i);
            if (const size_t u = url.From(i); u + kUrl.size() <= std::min(nBlank, nDeclEnd))
                urls.Push(key(u, kUrlArg), nSuffixes);
            if (nBlank < nDeclEnd)
                afterBlank.Push(key(nBlank + 1, kWord), nSuffixes);
            break;
        }
        case kUrlArg: {
            // The word a URL stands in runs to the next blank or ";", whichever word it was
            // reached from: none lies between that word's beginning and the URL. The argument
            // runs to the end of the trimmed word; it holds no blank. The letters of URL end the
            // trimming at the latest.
            if (const size_t nEnd = std::min(blank.From(i), semicolon.From(i)); nEnd != nWordEnd) {
                nWordEnd = nEnd;
                nTrimmedEnd = nWordEnd;
                while (static_cast<unsigned char>(sText[nTrimmedEnd - 1]) <= 32)
                    --nTrimmedEnd;
            }
            const size_t nArg = i + kUrl.size();
            const std::string_view sUrl = UnwrapUrl(sText.substr(nArg, nTrimmedEnd - nArg));
            if (!sUrl.empty())
                css.Count(sUrl, nSuffixes);
            break;
        }
        }
    }
}
