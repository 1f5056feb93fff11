/*
 * Checks cThesaurus through its public calls on lists of a few entries. Binary builds a list under
 * binary comparison, and Walk joins it into one text, so that a single comparison covers entries,
 * tags and order. Several tests switch Sorted on the same list and read it again: this changes
 * what an index means and not what is stored, which brings both the sorted and the storage order
 * into view.
 */
#include "list/cThesaurus.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

// A binary-comparing, sorted list holding the given texts, added in this order.
cThesaurus Binary(std::initializer_list<const char*> texts, bool bSorted = true)
{
    // Each text's storage position is its place in `texts`, whatever bSorted is, so expected
    // storage indexes can be read off the call.
    cThesaurus t;
    t.TextComp(false);
    t.Sorted(true);
    for (const char* s : texts)
        t.Add(s);
    t.Sorted(bSorted);
    return t;
}

// The entries (and tags, when asked) in the order the current index mode walks.
std::string Walk(const cThesaurus& t, bool bTags = false)
{
    std::string s;
    for (int32_t i = 0; i < t.Count(); ++i) {
        if (i > 0)
            s += ',';
        s += t.Entry(i);
        if (bTags) {
            s += '=';
            s += t.Tag(i);
        }
    }
    return s;
}

} // namespace

TEST(cThesaurus, NewAndEmptyLists)
{
    cThesaurus t;
    EXPECT_EQ(t.Count(), 0);
    EXPECT_TRUE(t.TextComp());
    EXPECT_FALSE(t.Unique());
    EXPECT_FALSE(t.Sorted());
    EXPECT_EQ(t.Entry(0), "");
    EXPECT_EQ(t.Tag(0), "");
    EXPECT_EQ(t.Index("a"), -1);
    EXPECT_EQ(t.FindBest("a"), -1);
    EXPECT_EQ(t.Search("*", 0), -1);
    t.Remove(0);
    EXPECT_EQ(t.Add(""), -1);
    EXPECT_EQ(t.Count(), 0);
}

TEST(cThesaurus, AddKeepsSortedOrderWhileTextsStayInStorageOrder)
{
    cThesaurus t;
    t.TextComp(false);
    t.Sorted(true);
    EXPECT_EQ(t.Add("b"), 0);
    EXPECT_EQ(t.Add("a"), 0);
    EXPECT_EQ(t.Add("c"), 2);
    EXPECT_EQ(Walk(t, true), "a=,b=,c=");
    t.Sorted(false);
    EXPECT_EQ(Walk(t), "b,a,c");
    EXPECT_EQ(t.Add("0"), 0) << "the sorted place, also while Sorted is false";
    EXPECT_EQ(t.Entry(3), "0") << "new entries take the last storage position";
}

TEST(cThesaurus, EqualTextsLandWhereTheBinarySearchPutsThem)
{
    struct Case
    {
        std::initializer_list<const char*> list;
        int32_t want;
    };
    // In the last list the search narrows from 0..4 to 2..4 to 3..4, since an equal middle entry
    // becomes the lower bound; the new "b" lands before the last old one. The shorter lists skip
    // the loop and give 0.
    const Case cases[] = {
        { { "b" }, 0 },
        { { "b", "b" }, 0 },
        { { "a", "b", "b", "b", "c" }, 3 },
    };
    for (const Case& c : cases) {
        cThesaurus t = Binary(c.list);
        EXPECT_EQ(t.Add("b"), c.want) << t.Count() << " entries";
    }
}

TEST(cThesaurus, UniqueAndCompareModes)
{
    cThesaurus folded;
    folded.Unique(true);
    folded.Sorted(true);
    EXPECT_EQ(folded.Add("a"), 0);
    EXPECT_EQ(folded.Add("A"), -1) << "text comparison finds A equal to a";
    // The search meets the entry itself as the equal one, so Unique refuses even a change of its
    // own case.
    folded.Entry(0, "A");
    EXPECT_EQ(folded.Entry(0), "a") << "writing the same text in other case is refused";
    EXPECT_EQ(folded.Search("A", 0), -1) << "Search respects case whatever TextComp says";

    cThesaurus exact = Binary({ "a" });
    exact.Unique(true);
    EXPECT_EQ(exact.Add("a"), -1);
    EXPECT_EQ(exact.Add("A"), 0) << "upper case sorts first under binary comparison";
    EXPECT_EQ(exact.Count(), 2);
}

TEST(cThesaurus, IndexInBothModes)
{
    cThesaurus t = Binary({ "b", "a", "c" });
    EXPECT_EQ(t.Index("c"), 2);
    EXPECT_EQ(t.Index("x"), -1);
    EXPECT_EQ(t.Index(""), -1);
    t.Sorted(false);
    EXPECT_EQ(t.Index("a"), 1);
    // Sorted is false, so 1 is the storage position of "a". Add refuses the empty text, but a
    // write accepts it.
    t.Entry(1, "");
    EXPECT_EQ(t.Index(""), 1) << "an entry written empty is found";
}

TEST(cThesaurus, EntryWriteMovesTheEntryWithItsTag)
{
    cThesaurus t = Binary({ "a", "b", "c" });
    t.Tag(0, "x");
    t.Tag(1, "y");
    t.Tag(2, "z");
    t.Entry(0, "d");
    EXPECT_EQ(Walk(t, true), "b=y,c=z,d=x");
    // The tag x stays because "a", "d" and "0" are in turn the text of storage position 0.
    t.Entry(2, "0");
    EXPECT_EQ(Walk(t, true), "0=x,b=y,c=z");
    t.Sorted(false);
    EXPECT_EQ(Walk(t), "0,b,c") << "storage positions do not change";
    t.Entry(0, "e");
    t.Sorted(true);
    EXPECT_EQ(Walk(t, true), "b=y,c=z,e=x");
}

TEST(cThesaurus, RemoveFillsTheHoleWithTheLastStoredEntry)
{
    cThesaurus t = Binary({ "b", "a", "c" }, false);
    t.Tag(2, "tc");
    // Storage b, a, c has the order 1, 0, 2. Removing storage position 0 leaves 1, 2; then "c"
    // moves from 2 to 0 with its tag, and the order becomes 1, 0.
    t.Remove(0);
    EXPECT_EQ(Walk(t, true), "c=tc,a=");
    t.Sorted(true);
    EXPECT_EQ(Walk(t), "a,c");
    t.Remove(0);
    t.Remove(0);
    EXPECT_EQ(t.Count(), 0);
    // One array element with the tag "tc" outlasts the final removal; the empty tag of "q" shows
    // that Add drops it.
    EXPECT_EQ(t.Add("q"), 0);
    EXPECT_EQ(Walk(t, true), "q=") << "a list emptied by Remove is like a new one";
}

TEST(cThesaurus, FindBestAndSearchInBothModes)
{
    cThesaurus t = Binary({ "abd", "abc" });
    struct Case
    {
        const char* text;
        int32_t sorted, storage;
    };
    // "abd" is stored at 0 and "abc" at 1, the reverse of their sorted places. "abcd" sorts
    // between them and meets "abd", which is too short to begin with it.
    const Case cases[]
        = { { "ab", 0, 1 }, { "abd", 1, 0 }, { "b", -1, -1 }, { "abcd", -1, -1 }, { "", 0, 1 } };
    for (const Case& c : cases) {
        t.Sorted(true);
        EXPECT_EQ(t.FindBest(c.text), c.sorted) << c.text;
        t.Sorted(false);
        EXPECT_EQ(t.FindBest(c.text), c.storage) << c.text;
    }
    t.Sorted(true);
    EXPECT_EQ(t.Search("ab?", 0), 0);
    EXPECT_EQ(t.Search("ab?", 1), 1);
    EXPECT_EQ(t.Search("*d", 0), 1);
    EXPECT_EQ(t.Search("ab[", 0), -1) << "a malformed pattern matches nothing";
    EXPECT_EQ(t.Search("*", -1), -1);
    EXPECT_EQ(t.Search("*", 2), -1);
    t.Sorted(false);
    EXPECT_EQ(t.Search("*d", 0), 0);
}

TEST(cThesaurus, SwitchesAndClearChangeNoOrder)
{
    cThesaurus t = Binary({ "b", "a" });
    t.Tag(0, "ta");
    t.TextComp(true);
    t.Unique(true);
    EXPECT_EQ(Walk(t, true), "a=ta,b=");
    t.ClearTags();
    EXPECT_EQ(Walk(t, true), "a=,b=");
    // Drops the entries but leaves the three switches as they were set.
    t.Clear();
    EXPECT_EQ(t.Count(), 0);
    EXPECT_TRUE(t.Unique());
    EXPECT_TRUE(t.Sorted());
    EXPECT_TRUE(t.TextComp());
}
