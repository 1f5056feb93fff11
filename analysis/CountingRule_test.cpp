#include "analysis/CountingRule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

TargetList CountAll(const std::vector<std::string>& texts)
{
    OccurrenceCounter counter;
    for (const std::string& s : texts)
        counter.Count(s);
    return counter.TakeTargets();
}

TEST(OccurrenceCounter, CountsEachTextAndGivesThemInExactByteOrder)
{
    struct Case
    {
        const char* sName;
        std::vector<std::string> texts; // counted in this order
        TargetList want;
    };
    const Case cases[] = {
        { "nothing", {}, {} },
        { "the empty text is never counted", { "", "a", "" }, { { "a", 1 } } },
        { "repeats", { "b", "a", "b", "b" }, { { "a", 1 }, { "b", 3 } } },
        { "case makes texts differ, capitals first", { "a", "A" }, { { "A", 1 }, { "a", 1 } } },
        { "the start of a text comes first",
          { "ab", "a", "abc" },
          { { "a", 1 }, { "ab", 1 }, { "abc", 1 } } },
        { "bytes above 127 after ASCII", { "\xe4", "z" }, { { "z", 1 }, { "\xe4", 1 } } },
        { "a NUL is a byte like others",
          { std::string("a\0b", 3), "a", std::string("a\0", 2) },
          { { "a", 1 }, { std::string("a\0", 2), 1 }, { std::string("a\0b", 3), 1 } } },
        { "long texts sharing their first eight bytes",
          { "images/pics/b.gif", "images/pics/a.gif", "images/pics/a.gif", "images/" },
          { { "images/", 1 }, { "images/pics/a.gif", 2 }, { "images/pics/b.gif", 1 } } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(CountAll(c.texts), c.want) << c.sName;
}

TEST(OccurrenceCounter, CountsManyAtOnceIn64Bits)
{
    OccurrenceCounter counter;
    counter.Count("a", 5);
    counter.Count("a");
    counter.Count("big", int64_t(1) << 40);
    counter.Count("big", int64_t(1) << 40);
    counter.Count("top", std::numeric_limits<int64_t>::max() - 1);
    counter.Count("top", 5); // stays at the largest number instead of wrapping
    const TargetList want = {
        { "a", 6 },
        { "big", int64_t(1) << 41 },
        { "top", std::numeric_limits<int64_t>::max() },
    };
    EXPECT_EQ(counter.Size(), 3u);
    EXPECT_EQ(counter.TextBytes(), 7u);
    EXPECT_EQ(counter.TakeTargets(), want);
    // Taking the list empties the counter.
    EXPECT_EQ(counter.Size(), 0u);
    EXPECT_EQ(counter.TextBytes(), 0u);
}

// Many texts make the table grow several times; the counts must survive every growth, whatever
// the order the texts come in.
TEST(OccurrenceCounter, ManyTextsInAnyOrderGiveTheSameList)
{
    std::vector<std::string> texts;
    std::map<std::string, int64_t> want;
    for (int i = 20000; i > 0; --i) {
        std::string s = "p";
        s += std::to_string(i * 7919 % 20011);
        s += ".gif";
        for (int k = 0; k <= i % 3; ++k)
            texts.push_back(s);
        want[s] += i % 3 + 1;
    }
    TargetList wantList;
    for (const auto& [s, n] : want)
        wantList.push_back({ s, n });
    EXPECT_EQ(CountAll(texts), wantList);
    std::vector<std::string> reversed(texts.rbegin(), texts.rend());
    EXPECT_EQ(CountAll(reversed), wantList);
}

// Texts chosen, knowing the key, to share their quick hash's low bits: each new one would be
// sought through all the others in one bucket. The counter turns to SipHash once a lookup passes
// kLongestChain of them, and counts on exactly, also for a caller whose hashes were taken before
// the turn; ordinary texts, as many, never make it turn.
TEST(OccurrenceCounter, TextsCollidingUnderTheQuickHashTurnItToSipHash)
{
    const text::SipKey key { 0x0123456789abcdefull, 0xfedcba9876543210ull };
    std::vector<std::string> colliding;
    for (int i = 0; colliding.size() < 3 * OccurrenceCounter::kLongestChain; ++i) {
        std::string s = "/p/" + std::to_string(i) + ".html";
        if ((text::QuickHash(key, s) & 63) == 0)
            colliding.push_back(s);
    }
    struct Case
    {
        const char* sName;
        bool bHashedBefore; // all hashes taken before the first count, as SiteInventory does
    };
    for (const Case& c : { Case { "counted at once", false }, Case { "hashed ahead", true } }) {
        OccurrenceCounter counter(OccurrenceCounter::Texts::Viewed, key);
        std::vector<uint64_t> hashes;
        for (const std::string& s : colliding)
            hashes.push_back(counter.HashOf(s));
        std::map<std::string, int64_t> want;
        for (int nRound = 1; nRound <= 2; ++nRound) {
            for (size_t i = 0; i < colliding.size(); ++i) {
                const uint64_t nHash = c.bHashedBefore ? hashes[i] : counter.HashOf(colliding[i]);
                const OccurrenceCounter::Change change
                    = counter.CountHashed(colliding[i], nHash, nRound);
                EXPECT_EQ(change.nBefore, want[colliding[i]]) << c.sName << " " << colliding[i];
                want[colliding[i]] += nRound;
                EXPECT_EQ(change.nIndex, i) << c.sName;
            }
        }
        EXPECT_TRUE(counter.Keyed()) << c.sName;
        EXPECT_EQ(counter.Size(), colliding.size()) << c.sName;
        TargetList wantList;
        for (const auto& [s, n] : want)
            wantList.push_back({ s, n });
        EXPECT_EQ(counter.TakeTargets(), wantList) << c.sName;
    }

    OccurrenceCounter ordinary(OccurrenceCounter::Texts::Copied, key);
    for (int i = 0; i < 200000; ++i)
        ordinary.Count("/p/" + std::to_string(i) + ".html");
    EXPECT_FALSE(ordinary.Keyed());
}

// The order against a plain sort of the distinct texts, on the shapes that cost a radix sort
// the most: chains of texts each the start of the next (longest first or last), texts sharing a
// long start, lengths around the eight-byte words, few distinct bytes, repeats.
TEST(OccurrenceCounter, OrderMatchesAPlainSortWhateverTheShapes)
{
    std::mt19937 rng(17);
    auto randomText = [&](size_t nLength, int nAlphabet) {
        std::string s(nLength, '\0');
        for (char& c : s)
            c = static_cast<char>(rng() % nAlphabet + (nAlphabet < 256 ? 'a' : 0));
        return s;
    };
    struct Shape
    {
        const char* sName;
        std::function<std::vector<std::string>()> make; // the texts in the order counted
    };
    const Shape shapes[] = {
        { "prefix chain, longest first",
          [] {
              std::vector<std::string> t;
              for (int n = 600; n > 0; --n)
                  t.push_back(std::string(static_cast<size_t>(n) * 3, 'u'));
              return t;
          } },
        { "prefix chain of mixed bytes, shortest first",
          [&] {
              const std::string sLong = randomText(2000, 256);
              std::vector<std::string> t;
              for (size_t n = 1; n <= sLong.size(); n += 1 + rng() % 9)
                  t.push_back(sLong.substr(0, n));
              return t;
          } },
        { "long shared start, random tails",
          [&] {
              const std::string sStart = randomText(300, 3);
              std::vector<std::string> t;
              for (int i = 0; i < 3000; ++i)
                  t.push_back(sStart + randomText(rng() % 20, 2));
              return t;
          } },
        { "short texts over few bytes, many repeats",
          [&] {
              std::vector<std::string> t;
              for (int i = 0; i < 5000; ++i)
                  t.push_back(randomText(1 + rng() % 17, 2));
              return t;
          } },
        { "lengths around the words, any byte",
          [&] {
              std::vector<std::string> t;
              for (int i = 0; i < 4000; ++i)
                  t.push_back(randomText(rng() % 25, 256));
              return t;
          } },
        { "many texts of one start: radix buckets within radix buckets",
          [&] {
              std::vector<std::string> t;
              for (int i = 0; i < 30000; ++i)
                  t.push_back("id" + randomText(1 + rng() % 5, 26));
              return t;
          } },
        { "equal words, then texts apart far in",
          [&] {
              std::vector<std::string> t;
              for (int i = 0; i < 2000; ++i) {
                  std::string s(static_cast<size_t>(8 * (1 + rng() % 30)), 'x');
                  s += randomText(1 + rng() % 3, 2);
                  t.push_back(s);
              }
              return t;
          } },
    };
    for (const Shape& shape : shapes) {
        const std::vector<std::string> texts = shape.make();
        std::map<std::string, int64_t> counts;
        for (const std::string& s : texts)
            if (!s.empty())
                ++counts[s];
        std::vector<std::string> sorted;
        for (const auto& [s, n] : counts)
            sorted.push_back(s);
        std::shuffle(sorted.begin(), sorted.end(), rng);
        std::sort(sorted.begin(), sorted.end());
        TargetList want;
        for (const std::string& s : sorted)
            want.push_back({ s, counts[s] });
        EXPECT_EQ(CountAll(texts), want) << shape.sName;
    }
}

// The texts and counts a counter holds stay where they are while it grows (its entries and its
// copies of the texts are never moved), and a text met again gives back its index, across the
// first chunks' ends and a text longer than a block of texts, in both ways of holding texts.
TEST(OccurrenceCounter, TextsStayValidWhileTheCounterGrows)
{
    std::vector<std::string> texts;
    for (int i = 0; i < 5000; ++i)
        texts.push_back("t" + std::to_string(i));
    texts[1000] = std::string(3 << 20, 'L');
    texts[1001] = std::string(700, 'M');
    for (const auto mode : { OccurrenceCounter::Texts::Copied, OccurrenceCounter::Texts::Viewed }) {
        OccurrenceCounter counter(mode);
        counter.Count(texts[0]);
        const std::string_view sFirst = counter.TextAt(0);
        for (size_t i = 1; i < texts.size(); ++i)
            counter.Count(texts[i], static_cast<int64_t>(i));
        for (size_t i = 1; i < texts.size(); i += 2)
            ASSERT_EQ(counter.Count(texts[i]).nIndex, i); // its index, wherever it stands
        EXPECT_EQ(sFirst, "t0");
        EXPECT_EQ(sFirst.data(), counter.TextAt(0).data());
        ASSERT_EQ(counter.Size(), texts.size());
        for (size_t i = 0; i < texts.size(); ++i) {
            ASSERT_EQ(counter.TextAt(static_cast<uint32_t>(i)), texts[i]) << i;
            ASSERT_EQ(counter.CountAt(static_cast<uint32_t>(i)),
                      std::max<int64_t>(1, static_cast<int64_t>(i + i % 2)))
                << i;
        }
    }
}

// Emptied by Clear or by Reset (which keeps the memory for what comes next), a counter counts
// afresh, again and again, texts of any length among them: those in blocks of texts and those
// with a block of their own.
TEST(OccurrenceCounter, ClearAndResetStartAfresh)
{
    std::mt19937 rng(3);
    for (const bool bReset : { false, true }) {
        OccurrenceCounter counter;
        for (int nRound = 0; nRound < 4; ++nRound) {
            std::map<std::string, int64_t> want;
            for (int i = 0; i < 3000; ++i) {
                const size_t nLength = rng() % 8 == 0 ? 1 + rng() % 5000 : 1 + rng() % 40;
                std::string s(nLength, static_cast<char>('a' + rng() % 3));
                s.insert(s.begin(), static_cast<char>('0' + nRound));
                counter.Count(s);
                ++want[s];
            }
            const std::vector<uint32_t> order = counter.Order();
            ASSERT_EQ(order.size(), want.size());
            auto it = want.begin();
            for (const uint32_t i : order) {
                ASSERT_EQ(counter.TextAt(i), it->first) << nRound;
                ASSERT_EQ(counter.CountAt(i), it->second) << nRound;
                ++it;
            }
            if (bReset)
                counter.Reset();
            else
                counter.Clear();
            EXPECT_EQ(counter.Size(), 0u);
            EXPECT_EQ(counter.TextBytes(), 0u);
            if (!bReset) {
                EXPECT_EQ(counter.MemoryBytes(), 0u);
            }
        }
        counter.Count("b");
        EXPECT_EQ(counter.TakeTargets(), (TargetList { { "b", 1 } }));
    }
}

} // namespace
