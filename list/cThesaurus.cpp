/*
 * Keeps texts and tags in parallel arrays by storage position, and the sorted order as a separate
 * sequence of those positions. Add, Entry, Index and FindBest share one binary search,
 * FindInsertPos, which yields a sorted position. mSorted decides how a caller's index is turned
 * into either kind of position. The search relies on an intact order, so changes search first and
 * edit afterwards.
 */
#include "list/cThesaurus.h"

#include "text/Pattern.h"
#include "text/Text.h"

cThesaurus::cThesaurus()
{
    Clear();
}

int32_t cThesaurus::Count() const
{
    return mCount;
}

bool cThesaurus::OutOfRange(int32_t i) const
{
    return i < 0 || i >= mCount;
}

int32_t cThesaurus::SortedPosOf(int32_t k) const
{
    return mOrder.Find(k, mCount);
}

int32_t cThesaurus::StoragePosOf(int32_t iIndex) const
{
    return mSorted ? mOrder[iIndex] : iIndex;
}

const std::string& cThesaurus::E(int32_t p) const
{
    return mEntries[mOrder[p]];
}

int cThesaurus::Compare(const std::string& a, const std::string& b) const
{
    // Text comparison folds the case of ASCII letters only; bytes above 127 compare by code.
    // All lists the program keeps compare binary, so no locale collation is involved.
    return mCompare == 0 ? text::CompareBinary(a, b) : text::CompareIgnoringCase(a, b);
}

// When equal entries exist, the result is the position of one of them, not necessarily the first:
// for b in a, b, b, b, c the probes at 2 and 3 both raise lo, and 3 is returned.
int32_t cThesaurus::FindInsertPos(const std::string& sText) const
{
    if (mCount == 0)
        return 0;
    OrderSequence::Reader order(mOrder);
    auto entry = [&](int32_t p) -> const std::string& { return mEntries[order[p]]; };
    int32_t lo = 0, hi = mCount - 1;
    // Stops at two neighbours: with hi - lo at 1, mid would be lo again and the loop might never
    // end. Both ends are compared below, since the loop may not have probed them.
    while (hi - lo >= 2) {
        int32_t mid = lo + (hi - lo) / 2;
        if (Compare(sText, entry(mid)) < 0)
            hi = mid;
        else
            lo = mid;
    }
    if (Compare(sText, entry(hi)) > 0)
        return hi + 1;
    if (Compare(sText, entry(lo)) > 0)
        return hi;
    return lo;
}

std::string cThesaurus::Entry(int32_t iIndex) const
{
    return OutOfRange(iIndex) ? std::string() : mEntries[StoragePosOf(iIndex)];
}

void cThesaurus::Entry(int32_t iIndex, std::string sText)
{
    if (OutOfRange(iIndex))
        return;
    // Searched while the old text is still in place; under mUnique the entry being replaced counts
    // as an equal one too.
    const int32_t p = FindInsertPos(sText);
    if (mUnique && p < mCount && Compare(sText, E(p)) == 0)
        return;
    const int32_t k = StoragePosOf(iIndex);
    mEntries[k] = std::move(sText);
    const int32_t cur = mSorted ? iIndex : SortedPosOf(iIndex);
    if (p == cur)
        return;
    // The entries between the old and the new place shift by one towards the old place.
    mOrder.Erase(cur);
    // p was counted with the old element still in the order, so beyond cur it is one too high:
    // changing a to d in a, c, e gives p = 2, but after the erase d belongs at 1.
    mOrder.Insert(p > cur ? p - 1 : p, k);
}

std::string cThesaurus::Tag(int32_t iIndex) const
{
    return OutOfRange(iIndex) ? std::string() : mTags[StoragePosOf(iIndex)];
}

void cThesaurus::Tag(int32_t iIndex, std::string sText)
{
    if (!OutOfRange(iIndex))
        mTags[StoragePosOf(iIndex)] = std::move(sText);
}

bool cThesaurus::Unique() const
{
    return mUnique;
}

void cThesaurus::Unique(bool bUnique)
{
    mUnique = bUnique;
}

bool cThesaurus::Sorted() const
{
    return mSorted;
}

void cThesaurus::Sorted(bool bSorted)
{
    mSorted = bSorted;
}

bool cThesaurus::TextComp() const
{
    return mCompare == 1;
}

void cThesaurus::TextComp(bool bTextComp)
{
    // mOrder is not sorted anew, so the mode has to be chosen before entries are placed.
    mCompare = bTextComp ? 1 : 0;
}

int32_t cThesaurus::Add(std::string sText)
{
    if (sText.empty())
        return -1;
    const int32_t p = FindInsertPos(sText);
    if (mUnique && p < mCount && Compare(sText, E(p)) == 0)
        return -1;
    // After removing the last entry the arrays keep one element that belongs to no entry.
    mEntries.resize(mCount);
    mTags.resize(mCount);
    mEntries.push_back(std::move(sText));
    mTags.emplace_back();
    mOrder.Insert(p, mCount);
    ++mCount;
    return p;
}

void cThesaurus::Remove(int32_t iIndex)
{
    if (OutOfRange(iIndex))
        return;
    const int32_t pos = mSorted ? iIndex : SortedPosOf(iIndex);
    const int32_t st = mOrder[pos];
    mOrder.Erase(pos);
    if (mCount > 1 && st < mCount - 1) {
        // The last stored entry moves into the hole, so that no text has to shift.
        const int32_t last = mCount - 1;
        // mOrder is already one shorter, hence the limit last. With c, a, b stored and the order
        // 1, 2, 0, removing c leaves 1, 2; the 2 becomes 0 as b moves to storage position 0.
        mOrder.Set(mOrder.Find(last, last), st);
        mEntries[st] = std::move(mEntries[last]);
        mTags[st] = std::move(mTags[last]);
    }
    --mCount;
    const size_t keep = mCount > 0 ? static_cast<size_t>(mCount) : 1;
    mEntries.resize(keep);
    mTags.resize(keep);
}

void cThesaurus::Clear()
{
    std::vector<std::string>().swap(mEntries);
    std::vector<std::string>().swap(mTags);
    mOrder.Clear();
    mCount = 0;
}

void cThesaurus::ClearTags()
{
    for (int32_t k = 0; k < mCount; ++k)
        mTags[k].clear();
}

int32_t cThesaurus::Index(std::string sText) const
{
    const int32_t p = FindInsertPos(sText);
    if (p == mCount || Compare(sText, E(p)) != 0)
        return -1;
    return mSorted ? p : mOrder[p];
}

int32_t cThesaurus::FindBest(std::string sText) const
{
    // A text that begins with sText never sorts before it, so checking the one entry at its place
    // is enough: for ab in aa, abc, abd that is abc.
    const int32_t p = FindInsertPos(sText);
    if (p >= mCount)
        return -1;
    const std::string& e = E(p);
    if (sText.size() > e.size() || Compare(e.substr(0, sText.size()), sText) != 0)
        return -1;
    return mSorted ? p : mOrder[p];
}

int32_t cThesaurus::Search(std::string sPattern, int32_t iStart) const
{
    if (OutOfRange(iStart))
        return -1;
    for (int32_t i = iStart; i < mCount; ++i) {
        const std::string& e = mSorted ? E(i) : mEntries[i];
        if (text::MatchPattern(e, sPattern) == text::PatternResult::Match)
            return i;
    }
    return -1;
}
