/*
 * Sorted entries become binary records, are read back in blocks and are merged through a heap.
 * AppendRecord fixes the byte layout that RunReader::Next decodes, so the two must change
 * together. RunIndex notes offsets and cut keys of the records offered, and StartFor turns a key
 * into an offset to read from. In SourceMerge a source that fails leaves the heap just as one at
 * its end does, so status() has to be asked once the merge returns false.
 */
#include "inventory/InventoryRuns.h"

#include <algorithm>
#include <cstring>
#include <limits>

int64_t SaturatedSum(int64_t a, int64_t b)
{
    int64_t n;
    // Overflow needs both operands of one sign, so the sign of b picks the end: the maximum plus 1
    // stays the maximum.
    if (__builtin_add_overflow(a, b, &n))
        return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    return n;
}

void AppendRecord(std::string& sOut, TargetKind kind, std::string_view sTarget, int64_t nCount,
                  int64_t nPages)
{
    char head[kRecordHead];
    head[0] = static_cast<char>(kind);
    std::memcpy(head + 1, &nCount, 8);
    std::memcpy(head + 9, &nPages, 8);
    const auto nLength = static_cast<uint32_t>(sTarget.size());
    std::memcpy(head + 17, &nLength, 4);
    sOut.append(head, kRecordHead);
    sOut += sTarget;
}

int CompareToKey(TargetKind kind, std::string_view sTarget, std::string_view sKey)
{
    const auto nKind = static_cast<unsigned char>(kind);
    const auto nKeyKind = static_cast<unsigned char>(sKey.front());
    if (nKind != nKeyKind)
        return nKind < nKeyKind ? -1 : 1;
    return sTarget.compare(sKey.substr(1));
}

void RunIndex::Offer(int64_t nOffset, TargetKind kind, std::string_view sTarget)
{
    if (nOffset < mNext)
        return;
    // The step counts from the record just noted, not from a fixed grid: with step 100, a note at
    // 130 puts the next at 230 or later.
    mNext = nOffset + static_cast<int64_t>(mStep);
    std::string sKey(1, static_cast<char>(kind));
    sKey += sTarget.substr(0, kIndexKeyBytes - 1);
    mBytes += sizeof(int64_t) + sizeof(std::string) + sKey.size();
    mOffsets.push_back(nOffset);
    mKeys.push_back(std::move(sKey));
    if (mBytes > mMax && mKeys.size() > 1)
        Thin();
}

void RunIndex::Thin()
{
    size_t nKept = 0;
    mBytes = 0;
    for (size_t i = 0; i < mKeys.size(); i += 2, ++nKept) {
        mOffsets[nKept] = mOffsets[i];
        mKeys[nKept] = std::move(mKeys[i]);
        mBytes += sizeof(int64_t) + sizeof(std::string) + mKeys[nKept].size();
    }
    mOffsets.resize(nKept);
    mKeys.resize(nKept);
    mOffsets.shrink_to_fit();
    mKeys.shrink_to_fit();
    // mNext lies one old step past the newest note, so one more makes it a doubled step: with step
    // 100 and a note at 230, it moves from 330 to 430.
    mNext += static_cast<int64_t>(mStep);
    mStep *= 2;
}

// Takes the note just before the first one that is not before sKey. A note equal to sKey is passed
// by as well, since records ahead of it may share its cut key and still be at or after sKey.
int64_t RunIndex::StartFor(std::string_view sKey) const
{
    // The records before a noted one are before its record, and so before sKey when the noted
    // key is before sKey and not its start; a cut key before sKey is never its start, being
    // as long as any key here.
    const auto after = std::lower_bound(
        mKeys.begin(), mKeys.end(), sKey,
        [](const std::string& a, std::string_view b) { return std::string_view(a) < b; });
    return after == mKeys.begin() ? 0 : mOffsets[static_cast<size_t>(after - mKeys.begin()) - 1];
}

// Needs mKind and mTarget set first. On a little-endian machine the swap makes integer order
// follow byte order: kind 1 with target "a" gives mKey 0x0161000000000000. Equal numbers do not
// prove equal targets, as "a" and "a" with a zero byte after it share both, so mTarget still has
// to be compared.
void EntrySource::SetKey()
{
    unsigned char b[16] = {};
    b[0] = static_cast<unsigned char>(mKind);
    std::memcpy(b + 1, mTarget.data(), std::min<size_t>(mTarget.size(), 15));
    uint64_t n, n2;
    std::memcpy(&n, b, 8);
    std::memcpy(&n2, b + 8, 8);
    // The first byte the highest.
    mKey = __builtin_bswap64(n);
    mKey2 = __builtin_bswap64(n2);
}

bool RunReader::Next()
{
    char head[kRecordHead];
    if (!Take(head, kRecordHead))
        return false;
    mKind = static_cast<TargetKind>(head[0]);
    std::memcpy(&mCount, head + 1, 8);
    std::memcpy(&mPages, head + 9, 8);
    uint32_t nLength;
    std::memcpy(&nLength, head + 17, 4);
    if (mSize - mAt >= nLength) {
        // Whole in the block read: the target is taken where it stands.
        mTarget = std::string_view(mBuffer.get() + mAt, nLength);
        mAt += nLength;
    } else {
        // The target runs past the block, and a refill overwrites mBuffer, so its pieces are
        // gathered in mText, sized before the view is taken.
        mText.resize(nLength);
        mTarget = mText;
        if (!Take(mText.data(), nLength))
            return false;
    }
    SetKey();
    return true;
}

// Copies across as many blocks as n spans: a 21-byte head with 5 bytes left takes those, refills,
// then takes 16. A refill invalidates views into mBuffer.
bool RunReader::Take(char* p, size_t n)
{
    while (n > 0) {
        if (mAt == mSize) {
            if (!mBuffer)
                mBuffer = std::make_unique_for_overwrite<char[]>(kBlock);
            size_t nRead = 0;
            mStatus = mFile.ReadAt(mOffset, mBuffer.get(), kBlock, nRead);
            mSize = nRead;
            mOffset += static_cast<int64_t>(nRead);
            mAt = 0;
            if (!mStatus.ok() || nRead == 0)
                return false;
        }
        const size_t nNow = std::min(n, mSize - mAt);
        std::memcpy(p, mBuffer.get() + mAt, nNow);
        mAt += nNow;
        p += nNow;
        n -= nNow;
    }
    return true;
}

SourceMerge::SourceMerge(std::vector<std::unique_ptr<EntrySource>> sources)
    : mSources(std::move(sources))
{
    for (auto& source : mSources)
        if (source->Next())
            mHeap.push_back(source.get());
    for (size_t i = mHeap.size() / 2; i-- > 0;)
        SiftDown(i);
}

bool SourceMerge::Next(TargetKind& kind, std::string& sTarget, int64_t& nCount, int64_t& nPages)
{
    if (mHeap.empty())
        return false;
    EntrySource* top = mHeap[0];
    kind = top->mKind;
    // Copied before AdvanceTop, which may overwrite the bytes this view stands on.
    sTarget.assign(top->mTarget);
    const uint64_t nKey = top->mKey, nKey2 = top->mKey2;
    nCount = top->mCount;
    nPages = top->mPages;
    AdvanceTop();
    while (!mHeap.empty()) {
        EntrySource* r = mHeap[0];
        // The kind needs no test of its own, being the highest byte of mKey.
        if (r->mKey != nKey || r->mKey2 != nKey2 || r->mTarget != sTarget)
            break;
        nCount = SaturatedSum(nCount, r->mCount);
        nPages = SaturatedSum(nPages, r->mPages);
        AdvanceTop();
    }
    return true;
}

bool SourceMerge::NextDistinct(TargetKind& kind, std::string_view& sTarget, int64_t& nCount,
                               int64_t& nPages)
{
    // The advance waits for the following call so that the view handed out stays valid. Next
    // advances at once, so calling it after this one would hand out the same entry again.
    if (mAdvance && !mHeap.empty())
        AdvanceTop();
    mAdvance = true;
    if (mHeap.empty())
        return false;
    const EntrySource* top = mHeap[0];
    kind = top->mKind;
    sTarget = top->mTarget;
    nCount = top->mCount;
    nPages = top->mPages;
    return true;
}

platform::Status SourceMerge::status() const
{
    for (const auto& source : mSources)
        if (platform::Status s = source->status(); !s.ok())
            return s;
    return platform::Status::Ok();
}

bool SourceMerge::Before(const EntrySource* x, const EntrySource* y)
{
    if (x->mKey != y->mKey)
        return x->mKey < y->mKey;
    if (x->mKey2 != y->mKey2)
        return x->mKey2 < y->mKey2;
    if (x->mKind != y->mKind)
        return x->mKind < y->mKind;
    return x->mTarget < y->mTarget;
}

void SourceMerge::AdvanceTop()
{
    // The heap must not be empty here. When its last source ends, the pop empties it, hence the
    // test before sifting.
    if (!mHeap[0]->Next()) {
        mHeap[0] = mHeap.back();
        mHeap.pop_back();
    }
    if (!mHeap.empty())
        SiftDown(0);
}

void SourceMerge::SiftDown(size_t i)
{
    const size_t n = mHeap.size();
    // Held aside while children that come before it move up, then written once where it comes to
    // rest.
    EntrySource* item = mHeap[i];
    for (;;) {
        size_t child = 2 * i + 1;
        if (child >= n)
            break;
        if (child + 1 < n && Before(mHeap[child + 1], mHeap[child]))
            ++child;
        if (!Before(mHeap[child], item))
            break;
        mHeap[i] = mHeap[child];
        i = child;
    }
    mHeap[i] = item;
}
