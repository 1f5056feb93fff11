/*
 * Puts OrderSequence and a std::vector through the same random edits and demands equal contents,
 * the vector being the model. Sizes are compared after each step; contents, Reader and Find only
 * at every 500th, since they cost more. A second, small test pins down the limit of Find.
 */
#include "list/OrderSequence.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

std::vector<int32_t> All(const OrderSequence& s)
{
    std::vector<int32_t> out;
    for (int32_t p = 0; p < s.size(); ++p)
        out.push_back(s[p]);
    return out;
}

// The blocked sequence against a plain vector under the same random insertions, removals and
// writes, at the front, the back and anywhere, through several splits and emptied blocks.
TEST(OrderSequence, BehavesAsAVectorWouldUnderAnyEdits)
{
    // The fixed seed repeats the same edits in each run, so the step number of a failure can be
    // reached again.
    std::mt19937 rng(3);
    for (int nRound = 0; nRound < 4; ++nRound) {
        OrderSequence seq;
        std::vector<int32_t> want;
        for (int nStep = 0; nStep < 6000; ++nStep) {
            const auto n = static_cast<int32_t>(want.size());
            // Of the ten kinds five insert, while two erase in even rounds and three in odd ones.
            // A round thus ends near 1800 or 1200 elements, well past the 512 at which a block
            // splits.
            const unsigned nKind = rng() % 10;
            const int32_t nValue = static_cast<int32_t>(rng() % 1000);
            // An empty sequence comes here whatever nKind is, because erasing and writing need an
            // element and take a remainder by n.
            if (nKind < 2 || n == 0) { // at the front: the descending order of adding
                seq.Insert(0, nValue);
                want.insert(want.begin(), nValue);
            } else if (nKind < 5) {
                const int32_t p = static_cast<int32_t>(rng() % static_cast<unsigned>(n + 1));
                seq.Insert(p, nValue);
                want.insert(want.begin() + p, nValue);
            } else if (nKind < 7u + static_cast<unsigned>(nRound % 2)) { // some rounds shrink more
                const int32_t p = static_cast<int32_t>(rng() % static_cast<unsigned>(n));
                seq.Erase(p);
                want.erase(want.begin() + p);
            } else {
                const int32_t p = static_cast<int32_t>(rng() % static_cast<unsigned>(n));
                seq.Set(p, nValue);
                want[static_cast<size_t>(p)] = nValue;
            }
            ASSERT_EQ(seq.size(), static_cast<int32_t>(want.size())) << nStep;
            if (nStep % 500 == 0) {
                ASSERT_EQ(All(seq), want) << nStep;
                // A reader gives the same elements in any order of reading.
                OrderSequence::Reader reader(seq);
                // An erasure may just have emptied want, and the remainder by its size would then
                // divide by zero.
                for (int k = 0; k < 200 && !want.empty(); ++k) {
                    const auto p = static_cast<int32_t>(rng() % want.size());
                    ASSERT_EQ(reader[p], want[static_cast<size_t>(p)]) << nStep;
                }
                const int32_t nProbe = static_cast<int32_t>(rng() % 1000);
                const auto it = std::find(want.begin(), want.end(), nProbe);
                EXPECT_EQ(seq.Find(nProbe, seq.size()),
                          it == want.end() ? seq.size() : static_cast<int32_t>(it - want.begin()));
            }
        }
        EXPECT_EQ(All(seq), want);
        seq.Clear();
        EXPECT_EQ(seq.size(), 0);
    }
}

TEST(OrderSequence, FindStopsAtItsLimit)
{
    OrderSequence seq;
    for (int32_t v : { 4, 7, 9 })
        seq.Insert(seq.size(), v);
    // 9 stands at position 2, so a result of 2 means found under limit 3 but none under limit 2.
    EXPECT_EQ(seq.Find(9, 3), 2);
    EXPECT_EQ(seq.Find(9, 2), 2) << "beyond the limit counts as none";
    EXPECT_EQ(seq.Find(5, 3), 3);
}

} // namespace
