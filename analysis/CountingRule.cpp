#include "analysis/CountingRule.h"

#include "list/cThesaurus.h"
#include "text/Text.h"

#include <cstring>

OccurrenceCounter::OccurrenceCounter(cThesaurus& list) : mList(list) { }

uint32_t OccurrenceCounter::HashOf(std::string_view sText)
{
    // Eight bytes at a time, each word mixed in by a multiplication; the texts are URLs of a
    // few dozen bytes, where this beats a byte-wise hash.
    uint64_t h = 0x9E3779B97F4A7C15ull ^ sText.size();
    const char* p = sText.data();
    size_t n = sText.size();
    for (; n >= 8; p += 8, n -= 8) {
        uint64_t w;
        std::memcpy(&w, p, 8);
        h = (h ^ w) * 0xFF51AFD7ED558CCDull;
        h ^= h >> 32;
    }
    uint64_t w = 0;
    std::memcpy(&w, p, n);
    h = (h ^ w) * 0xC4CEB9FE1A85EC53ull;
    h ^= h >> 29;
    return static_cast<uint32_t>(h);
}

void OccurrenceCounter::Grow()
{
    std::vector<Slot> slots(mSlots.empty() ? 64 : mSlots.size() * 2, Slot { 0, 0 });
    const size_t nMask = slots.size() - 1;
    for (const Slot& slot : mSlots) {
        if (slot.nSeen == 0)
            continue;
        size_t k = slot.nHash & nMask;
        while (slots[k].nSeen != 0)
            k = (k + 1) & nMask;
        slots[k] = slot;
    }
    mSlots.swap(slots);
}

void OccurrenceCounter::Count(std::string_view sText, int64_t nTimes)
{
    if ((mSeen.size() + 1) * 2 > mSlots.size())
        Grow();
    const uint32_t nHash = HashOf(sText);
    const size_t nMask = mSlots.size() - 1;
    size_t k = nHash & nMask;
    for (; mSlots[k].nSeen != 0; k = (k + 1) & nMask) {
        if (mSlots[k].nHash != nHash)
            continue;
        Seen& seen = mSeen[static_cast<size_t>(mSlots[k].nSeen - 1)];
        if (std::string_view(mTexts).substr(seen.nOffset, seen.nLength) != sText)
            continue;
        // The entry Index would find. With Sorted false an index is a storage position; the
        // switch reorders nothing and is set back at once. The tag is the count we wrote last.
        seen.nCount += nTimes;
        const bool bSorted = mList.Sorted();
        mList.Sorted(false);
        mList.Tag(mSlots[k].nSeen - 1, text::DecimalText(seen.nCount));
        mList.Sorted(bSorted);
        return;
    }
    const int32_t i = mList.Add(std::string(sText));
    if (i < 0)
        return;
    mList.Tag(i, text::DecimalText(nTimes));
    // A new entry always takes the last storage position, the index it gets in mSeen.
    mSeen.push_back({ mTexts.size(), sText.size(), nTimes });
    mTexts += sText;
    mSlots[k] = { nHash, static_cast<int32_t>(mSeen.size()) };
}

void OccurrenceCounter::Clear()
{
    mList.Clear();
    mSeen.clear();
    mSlots.clear();
    mTexts.clear();
}

std::vector<CountedTarget> OccurrenceCounter::Targets() const
{
    std::vector<CountedTarget> out;
    out.reserve(static_cast<size_t>(mList.Count()));
    for (int32_t i = 0; i < mList.Count(); ++i)
        out.push_back({ mList.Entry(i), static_cast<int64_t>(text::LeadingNumber(mList.Tag(i))) });
    return out;
}
