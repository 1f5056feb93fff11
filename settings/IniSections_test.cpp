#include "settings/IniAccess.h"

#include "platform/FaultyFileSystem.h"
#include "platform/FileSystem.h"
#include "tests/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>

namespace {

using testing_support::ReadAll;
using testing_support::TempDir;
using Op = platform::FaultyFileSystem::Op;
using Names = std::vector<std::string>;

Names FilesIn(const TempDir& dir)
{
    return dir.Names();
}

// Good headers stand beside near misses: "[]", a header followed by text, and "[ab" without its
// end must not be listed. Blanks outside the brackets are dropped, those inside belong to the
// name.
const std::string kSections = "[common]\r\n"
                              "wp_main=1,2\r\n"
                              "  [item1]  \r\n"
                              "[Item2]\r\n"
                              "[item12]\r\n"
                              "[]\r\n"
                              "[note] ; a comment\r\n"
                              "[ spaced ]\r\n"
                              "[common]\r\n"
                              "[ab\r\n";

TEST(IniAccessGetSections, ListsMatchingHeadersInFileOrder)
{
    struct Case
    {
        const char* name;
        std::string pattern;
        Names expected;
    };
    const Case cases[] = {
        { "all", "*", { "common", "item1", "Item2", "item12", " spaced ", "common" } },
        { "case ignored, # one digit", "ITEM#", { "item1", "Item2" } },
        { "brackets", "[ci]*[0-9]", { "item1", "Item2", "item12" } },
        { "nothing matches", "zzz*", { "" } },
        { "an invalid pattern lists nothing", "[ab", { "" } },
    };
    TempDir dir;
    IniAccess ini { platform::RealFileSystem() };
    ini.IniFile(dir.Write("Linzor.ini", kSections));
    for (const Case& c : cases) {
        Names got = { "old content" };
        int32_t n = ini.GetSections(c.pattern, got);
        EXPECT_EQ(got, c.expected) << c.name;
        EXPECT_EQ(n, c.expected == Names { "" } ? 0 : static_cast<int32_t>(c.expected.size()))
            << c.name;
    }
}

TEST(IniAccessGetSections, AMissingFileGivesNothing)
{
    TempDir dir;
    IniAccess ini { platform::RealFileSystem() };
    ini.IniFile(dir.File("none.ini"));
    Names got = { "a", "b" };
    EXPECT_EQ(ini.GetSections("*", got), 0);
    EXPECT_EQ(got, Names { "" });

    // A file that cannot be read is the same.
    ini.IniFile(dir.Write("Linzor.ini", kSections));
    platform::FaultyFileSystem faulty;
    faulty.FailOn(Op::ReadFile);
    IniAccess failing { faulty };
    failing.IniFile(ini.IniFile());
    EXPECT_EQ(failing.GetSections("*", got), 0);
    EXPECT_EQ(got, Names { "" });
}

TEST(IniAccessGetKeys, ListsTheKeysOfTheFirstHeaderOfThatName)
{
    const std::string kFile = "[s]\r\n"
                              "; comment=1\r\n"
                              "\r\n"
                              "  a = 1  \r\n"
                              "no equals sign\r\n"
                              "=x\r\n"
                              "B=2=3\r\n"
                              "a=again\r\n"
                              "[s]\r\n"
                              "c=3\r\n"
                              "[ t ]\r\n"
                              "t=1\r\n"
                              "[u] x\r\n"
                              "u=1\r\n"
                              "[tab]\r\n"
                              "\tk=1\r\n"
                              "[last]";
    struct Case
    {
        const char* name;
        std::string section;
        Names expected;
    };
    const Case cases[] = {
        { "comments, empty lines and lines without = skipped; stops at the next [s]",
          "S",
          { "a", "", "B", "a" } },
        { "blanks inside the brackets prevent the match", "t", { "" } },
        { "text after the header prevents the match", "u", { "" } },
        { "a tab stays with the key", "tab", { "\tk" } },
        { "header on the last line", "last", { "" } },
        { "missing section", "none", { "" } },
    };
    TempDir dir;
    IniAccess ini { platform::RealFileSystem() };
    ini.IniFile(dir.Write("Linzor.ini", kFile));
    for (const Case& c : cases) {
        Names got = { "old" };
        int32_t n = ini.GetKeys(c.section, got);
        EXPECT_EQ(got, c.expected) << c.name;
        EXPECT_EQ(n, c.expected == Names { "" } ? 0 : static_cast<int32_t>(c.expected.size()))
            << c.name;
    }

    // The same with LF alone as line end.
    std::string sLf;
    for (char ch : kFile)
        if (ch != '\r')
            sLf += ch;
    ini.IniFile(dir.Write("lf.ini", sLf));
    Names got;
    EXPECT_EQ(ini.GetKeys("s", got), 4);
    EXPECT_EQ(got, (Names { "a", "", "B", "a" }));

    ini.IniFile(dir.File("none.ini"));
    EXPECT_EQ(ini.GetKeys("s", got), 0);
    EXPECT_EQ(got, Names { "" });
}

// The members are item1 to item5 in mixed spelling. A suffix must be exactly the decimal text of
// its number: "03" gives 3 but differs from "3", "2.5" rounds to 2 but differs from "2", and the
// bare item has no suffix.
const std::string kFamily = "[item]\r\nk=0\r\n"
                            "[item1]\r\nk=1\r\n"
                            "[ITEM2]\r\nk=2\r\n"
                            "[item3]\r\nk=3\r\n"
                            "; about item4\r\n"
                            "[item03]\r\nk=03\r\n"
                            "[Item4]\r\nk=4\r\n"
                            "[item5]\r\nk=5\r\n"
                            "[item2.5]\r\n"
                            "[other]\r\nk=x\r\n";

TEST(IniAccessCutNumSections, DeletesQualifyingMembersFromTheStartNumber)
{
    struct Case
    {
        const char* name;
        std::string content;
        std::string head;
        int32_t start;
        std::string after;
    };
    const Case cases[] = {
        { "from 3; item, item03 and item2.5 are no members", kFamily, "item", 3,
          "[item]\r\nk=0\r\n[item1]\r\nk=1\r\n[ITEM2]\r\nk=2\r\n[item03]\r\nk=03\r\n"
          "[item2.5]\r\n[other]\r\nk=x\r\n" },
        { "from 6 nothing", kFamily, "ITEM", 6, kFamily },
        { "negative members", "[n-1]\r\n[n0]\r\n[n1]\r\n", "n", -1, "" },
        { "a member that stands twice goes twice", "[s1]\r\n[t]\r\n[s1]\r\n", "s", 1, "[t]\r\n" },
        { "an invalid head deletes nothing", kFamily, "it[em", 0, kFamily },
    };
    for (const Case& c : cases) {
        TempDir dir;
        IniAccess ini { platform::RealFileSystem() };
        ini.IniFile(dir.Write("Linzor.ini", c.content));
        ini.CutNumSections(c.head, c.start);
        EXPECT_EQ(ReadAll(ini.IniFile()), c.after) << c.name;
    }

    TempDir dir;
    IniAccess ini { platform::RealFileSystem() };
    ini.IniFile(dir.File("none.ini"));
    ini.CutNumSections("item", 0);
    EXPECT_EQ(FilesIn(dir), Names {});
}

TEST(IniAccessCutNumSections, ANumberBeyond32BitsStopsWithAnOverflowError)
{
    struct Case
    {
        const char* name;
        std::string section;
    };
    const Case cases[] = {
        { "too many digits", "item99999999999" },
        { "just above the range", "item2147483648" },
        { "just below the range", "item-2147483649" },
        { "a half rounds up to even beyond the range", "item2147483647.5" },
        { "an exponent", "item1e10" },
    };
    for (const Case& c : cases) {
        TempDir dir;
        IniAccess ini { platform::RealFileSystem() };
        ini.IniFile(dir.Write("Linzor.ini", "[item1]\r\n[" + c.section + "]\r\n[item2]\r\n"));
        EXPECT_THROW(ini.CutNumSections("item", 1), std::overflow_error) << c.name;
        // item1 went before the error, item2 after it stays.
        EXPECT_EQ(ReadAll(ini.IniFile()), "[" + c.section + "]\r\n[item2]\r\n") << c.name;
    }

    TempDir dir;
    IniAccess ini { platform::RealFileSystem() };
    ini.IniFile(dir.Write("Linzor.ini", "[item2147483647]\r\n[item-2147483648]\r\n[item2.5]\r\n"));
    EXPECT_NO_THROW(ini.CutNumSections("item", INT32_MIN));
    EXPECT_EQ(ReadAll(ini.IniFile()), "[item2.5]\r\n");
}

TEST(IniAccessRemNumSection, DropsOneMemberAndRenumbersTheOnesAbove)
{
    struct Case
    {
        const char* name;
        std::string content;
        std::string head;
        int32_t num;
        std::string after;
    };
    const Case cases[] = {
        { "drop item2 of three", "[item1]\r\nk=1\r\n[item2]\r\nk=2\r\n\r\n[item3]\r\nk=3\r\n",
          "item", 2, "[item1]\r\nk=1\r\n[item2]\r\nk=3\r\n" },
        { "nNum 5: nothing dropped or renumbered, lines trimmed",
          "  [item1]\r\n  k = 1  \r\n\r\n; c  \r\n[item2]\nk=2", "item", 5,
          "[item1]\r\nk = 1\r\n\r\n; c\r\n[item2]\r\nk=2\r\n" },
        { "renumbered headers take the head's case", "[ITEM1]\r\n[item2]\r\n[ITEM3]\r\n", "Item", 1,
          "[Item1]\r\n[Item2]\r\n" },
        { "members above a missing number move down", "[item1]\r\n[item3]\r\nk=3\r\n", "item", 2,
          "[item1]\r\n[item2]\r\nk=3\r\n" },
        { "non-members stay", "[item]\r\n[item03]\r\n[item1]\r\n[item2.5]\r\n[other]\r\nx=1\r\n",
          "item", 1, "[item]\r\n[item03]\r\n[item2.5]\r\n[other]\r\nx=1\r\n" },
        { "lines before the first header", "; top\r\n  k=v\r\n[item1]\r\n", "item", 1,
          "; top\r\nk=v\r\n" },
    };
    for (const Case& c : cases) {
        TempDir dir;
        IniAccess ini { platform::RealFileSystem() };
        ini.IniFile(dir.Write("Linzor.ini", c.content));
        ini.RemNumSection(c.head, c.num);
        EXPECT_EQ(ReadAll(ini.IniFile()), c.after) << c.name;
        EXPECT_EQ(FilesIn(dir), Names { "Linzor.ini" }) << c.name;
    }
}

TEST(IniAccessRemNumSection, ABackupAlreadyPresentOrAMissingFileChangesNothing)
{
    TempDir dir;
    IniAccess ini { platform::RealFileSystem() };
    ini.IniFile(dir.Write("Linzor.ini", "[item1]\r\n[item2]\r\n"));
    dir.Write("Linzor.ini.old", "earlier backup");
    ini.RemNumSection("item", 1);
    EXPECT_EQ(ReadAll(ini.IniFile()), "[item1]\r\n[item2]\r\n");
    EXPECT_EQ(ReadAll(dir.File("Linzor.ini.old")), "earlier backup");

    IniAccess none { platform::RealFileSystem() };
    none.IniFile(dir.File("none.ini"));
    none.RemNumSection("item", 1);
    EXPECT_EQ(FilesIn(dir), (Names { "Linzor.ini", "Linzor.ini.old" }));
}

// A failure at any step, however far the operation got, leaves the settings file byte for byte
// as it was, and no backup behind to block the next call.
TEST(IniAccessRemNumSection, AFailureAtAnyStepKeepsTheFileAsItWas)
{
    const std::string kBefore = "[item1]\r\nk=1\r\n  [item2]  \r\nk=2\r\n[item3]\r\nk=3";
    struct Case
    {
        const char* name;
        Op op;
        std::string pathPart;
        std::string head;
        std::string content;
    };
    const Case cases[] = {
        { "reading the settings file", Op::ReadFile, "Linzor.ini", "item", kBefore },
        { "writing the backup", Op::WriteNewFile, ".old", "item", kBefore },
        { "writing the new file", Op::WriteNewFile, ".tmp-", "item", kBefore },
        { "renaming the new file into place", Op::Rename, "", "item", kBefore },
        { "an invalid pattern made from the head", Op::None, "", "it[em", kBefore },
        { "a number beyond 32 bits", Op::None, "", "item", kBefore + "\r\n[item99999999999]\r\n" },
    };
    for (const Case& c : cases) {
        TempDir dir;
        platform::FaultyFileSystem faulty;
        IniAccess ini { faulty };
        ini.IniFile(dir.Write("Linzor.ini", c.content));
        faulty.FailOn(c.op, c.pathPart);
        EXPECT_NO_THROW(ini.RemNumSection(c.head, 2)) << c.name;
        EXPECT_EQ(ReadAll(ini.IniFile()), c.content) << c.name;
        EXPECT_EQ(FilesIn(dir), Names { "Linzor.ini" }) << c.name;
    }
}

// A backup that cannot be deleted after the rewrite stays beside the new file, with the complete
// previous content, and keeps later calls from changing anything.
TEST(IniAccessRemNumSection, ABackupThatCannotBeDeletedKeepsThePreviousContent)
{
    const std::string kBefore = "[item1]\r\n[item2]\r\n[item3]\r\n";
    TempDir dir;
    IniAccess ini { platform::RealFileSystem() };
    ini.IniFile(dir.Write("Linzor.ini", kBefore));
    platform::FaultyFileSystem faulty;
    faulty.FailOn(Op::RemoveFile, ".old");
    {
        IniAccess failing { faulty };
        failing.IniFile(ini.IniFile());
        failing.RemNumSection("item", 2);
    }
    EXPECT_EQ(ReadAll(ini.IniFile()), "[item1]\r\n[item2]\r\n");
    EXPECT_EQ(ReadAll(dir.File("Linzor.ini.old")), kBefore);
    ini.RemNumSection("item", 1);
    EXPECT_EQ(ReadAll(ini.IniFile()), "[item1]\r\n[item2]\r\n");
}

} // namespace
