#include "analysis/Findings.h"
#include "analysis/ScriptEntryList.h"
#include "analysis/TargetList.h"

#include <gtest/gtest.h>

#include <numeric>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Kind = ScriptEntry::Kind;

TEST(TargetList, HandsBackEachTextAndCountAsGiven)
{
    const std::string sNul("a\0b", 3);
    const std::string sLong(5000, 'L');
    TargetList list = { { "x", 1 }, { sNul, 2 } };
    list.push_back({ sLong, int64_t(1) << 40 });
    list.push_back({ "x", 4 }); // the list keeps what it is given, repeats too
    ASSERT_EQ(list.size(), 4u);
    EXPECT_FALSE(list.empty());
    const std::vector<CountedTarget> want
        = { { "x", 1 }, { sNul, 2 }, { sLong, int64_t(1) << 40 }, { "x", 4 } };
    std::vector<CountedTarget> got;
    for (const auto& t : list)
        got.push_back(t);
    EXPECT_EQ(got, want);
    EXPECT_EQ(list[1].sTarget.size(), 3u);
    list.clear();
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(list.begin(), list.end());
}

TEST(TargetList, EqualWhenTheEntriesAre)
{
    const TargetList ab = { { "a", 1 }, { "b", 2 } };
    struct Case
    {
        const char* sName;
        TargetList other;
        bool bEqual;
    };
    const Case cases[] = {
        { "the same entries", { { "a", 1 }, { "b", 2 } }, true },
        { "another count", { { "a", 1 }, { "b", 3 } }, false },
        { "another order", { { "b", 2 }, { "a", 1 } }, false },
        { "the same bytes cut elsewhere", { { "ab", 1 }, { "", 2 } }, false },
        { "one entry more", { { "a", 1 }, { "b", 2 }, { "c", 1 } }, false },
        { "empty", {}, false },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ab == c.other, c.bEqual) << c.sName;
        EXPECT_EQ(c.other == ab, c.bEqual) << c.sName;
    }
    // Texts laid out in another order in the block still make equal lists.
    TargetList reordered = { { "b", 2 }, { "a", 1 } };
    reordered.Reorder({ 1, 0 });
    EXPECT_EQ(reordered, ab);
}

TEST(TargetList, ReorderPutsEachEntryWhereTheOrderSays)
{
    const std::vector<std::vector<uint32_t>> orders = {
        {},
        { 0 },
        { 0, 1, 2, 3, 4, 5 }, // as it is
        { 5, 4, 3, 2, 1, 0 }, // reversed: cycles of two
        { 1, 2, 3, 4, 5, 0 }, // one cycle through all
        { 2, 0, 1, 3, 5, 4 }, // a cycle of three, a place kept, a cycle of two
    };
    for (const std::vector<uint32_t>& order : orders) {
        TargetList list;
        for (size_t i = 0; i < order.size(); ++i)
            list.push_back({ std::string(i + 1, static_cast<char>('a' + i)), int64_t(i) });
        TargetList want;
        for (const uint32_t i : order)
            want.push_back(list[i]);
        list.Reorder(order);
        EXPECT_EQ(list, want) << ::testing::PrintToString(order);
    }
}

TEST(TargetList, PrintsItsEntriesReadably)
{
    const TargetList list = { { "a\"b", 2 }, { std::string("\x01\xe4", 2), 1 } };
    EXPECT_EQ(::testing::PrintToString(list), "{ \"a\\x22b\" x2, \"\\x01\\xe4\" x1 }");
}

// A page's findings are let go by assigning empty ones: their blocks must go with them, not stay
// behind as room in lists that wait, empty, for their turn to be written.
TEST(TargetList, AssignedEmptyListsLetTheirBlocksGo)
{
    Findings findings;
    for (int i = 0; i < 100; ++i) {
        findings.css.push_back({ std::string(1000, static_cast<char>('a' + i % 26)), 1 });
        findings.scripts.push_back({ Kind::Function, std::string(500, 'f'), "p" });
    }
    ASSERT_GT(findings.ListBytes(), 150000u);
    findings = Findings {};
    EXPECT_EQ(findings.ListBytes(), 0u);
}

TEST(ScriptEntryList, HandsBackEachEntryAsGiven)
{
    const std::string sLong(3000, 's');
    ScriptEntryList list = { { Kind::Source, "lib.js", {} }, { Kind::Function, "go", "a, b" } };
    list.push_back({ Kind::Function, "f", "" });
    list.push_back({ Kind::Source, sLong, {} });
    list.push_back({ Kind::Source, "", {} }); // an all-blank source is an entry too
    const std::vector<ScriptEntry> want = {
        { Kind::Source, "lib.js", "" }, { Kind::Function, "go", "a, b" },
        { Kind::Function, "f", "" },    { Kind::Source, sLong, "" },
        { Kind::Source, "", "" },
    };
    std::vector<ScriptEntry> got;
    for (const auto& e : list)
        got.push_back(e);
    EXPECT_EQ(got, want);
    EXPECT_EQ(list.size(), 5u);
    list.clear();
    EXPECT_TRUE(list.empty());
}

TEST(ScriptEntryList, EqualWhenTheEntriesAre)
{
    const ScriptEntryList f = { { Kind::Function, "ab", "" } };
    EXPECT_EQ(f, (ScriptEntryList { { Kind::Function, "ab", "" } }));
    // The name and the parameters stand side by side in the block, but are told apart.
    EXPECT_NE(f, (ScriptEntryList { { Kind::Function, "a", "b" } }));
    EXPECT_NE(f, (ScriptEntryList { { Kind::Source, "ab", "" } }));
    EXPECT_NE(f, ScriptEntryList {});
    EXPECT_EQ(::testing::PrintToString(
                  ScriptEntryList { { Kind::Function, "go", "a" }, { Kind::Source, "x.js", "" } }),
              "{ function \"go\"(\"a\"), source \"x.js\" }");
}

} // namespace
