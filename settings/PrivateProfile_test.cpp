/*
 * Runs the private-profile reads and writes against real files in temporary folders and compares
 * the results byte for byte. Reads go through a helper that turns the filled buffer back into a
 * string; writes are table cases that prepare a file, call one operation, then compare the file
 * and look for leftovers in the folder. FaultyFileSystem stands in for the real disk where a
 * single step has to fail. Most tables run in a loop whose messages carry the case name, because
 * the EXPECT checks let the loop go on after a failure.
 */
#include "settings/PrivateProfile.h"

#include "platform/FaultyFileSystem.h"
#include "platform/FileSystem.h"
#include "tests/TempDir.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>
#include <vector>

namespace settings {
namespace {

using platform::FaultyFileSystem;
using platform::Status;
using testing_support::ReadAll;
using testing_support::TempDir;

// Reads with a 260-byte buffer, as the settings accessor does, and returns the text before the
// NUL.
std::string Read(const std::string& sFile, std::string_view sSection, std::string_view sKey,
                 std::string_view sDefault = "<default>",
                 platform::FileStore& disk = platform::RealFileSystem())
{
    std::array<char, 260> buffer;
    // The filler makes the NUL check below meaningful: a zero byte at index n can then only come
    // from the call.
    buffer.fill('#');
    int32_t n = GetPrivateProfileString(disk, sSection, sKey, sDefault, buffer, sFile);
    // The index stays inside the buffer because the call copies at most buffer.size() - 1
    // characters, so n is 259 at most.
    EXPECT_EQ(buffer[static_cast<size_t>(n)], '\0');
    return std::string(buffer.data(), static_cast<size_t>(n));
}

// The names in the folder other than the settings file: temporary files left behind show here.
std::vector<std::string> OtherFiles(const TempDir& dir, const std::string& sKeep)
{
    std::vector<std::string> names;
    // The iteration order is unspecified. The tests only compare the result with an empty list, so
    // the names are not sorted.
    for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
        if (e.path().filename() != sKeep)
            names.push_back(e.path().filename().string());
    return names;
}

struct ReadCase
{
    const char* name;
    std::string content;
    const char* section;
    const char* key;
    std::string expected;
};

TEST(GetPrivateProfileString, FindsValuesAsTheFileStoresThem)
{
    // Longer than the 259 characters that fit in front of the NUL in Read's buffer, so the case
    // that uses it has to be cut.
    const std::string s300(300, 'v');
    // Each expected "<default>" is Read's own default argument, which tells a missing entry from
    // one with an empty value: "k=" gives "". The search stops at the first section of a name, so
    // with "[s] a=1 [s] k=2" the key k is not found although a later [s] holds it. A header's name
    // ends at the first "]", which is why "[s] ; note" still matches "s".
    const ReadCase cases[] = {
        { "plain", "[common]\r\nwp_main=1200,-45\r\n", "common", "wp_main", "1200,-45" },
        { "missing section", "[other]\r\nwp_main=1\r\n", "common", "wp_main", "<default>" },
        { "missing entry", "[common]\r\nother=1\r\n", "common", "wp_main", "<default>" },
        { "empty file", "", "common", "wp_main", "<default>" },
        { "names ignore ASCII case", "[CoMmOn]\r\nWP_Main=x\r\n", "cOMMON", "wp_MAIN", "x" },
        { "blanks around names and value", "  [ common ]  \r\n  wp_main  =  a b  \r\n", " common ",
          " wp_main ", "a b" },
        { "a tab at the end stays", "[s]\r\nk=a\t\r\n", "s", "k", "a\t" },
        { "quotes stay", "[s]\r\nk=\"quoted\"\r\n", "s", "k", "\"quoted\"" },
        { "= inside the value", "[s]\r\nk=a=b\r\n", "s", "k", "a=b" },
        { "empty value", "[s]\r\nk=\r\n", "s", "k", "" },
        { "comment is no entry", "[s]\r\n;k=commented\r\n", "s", "k", "<default>" },
        { "line without = is no entry", "[s]\r\nk\r\n", "s", "k", "<default>" },
        { "first entry counts", "[s]\r\nk=1\r\nk=2\r\n", "s", "k", "1" },
        { "first section counts", "[s]\r\na=1\r\n[s]\r\nk=2\r\n", "s", "k", "<default>" },
        { "entry of the next section", "[s]\r\n[t]\r\nk=1\r\n", "s", "k", "<default>" },
        { "entry before any header", "k=1\r\n[s]\r\n", "s", "k", "<default>" },
        { "LF-only file", "[a]\nk=1\n[s]\nk=2\n", "s", "k", "2" },
        { "last line without line end", "[s]\r\nk=end", "s", "k", "end" },
        { "header with text after it", "[s] ; note\r\nk=1\r\n", "s", "k", "1" },
        { "value cut to 259", "[s]\r\nk=" + s300 + "\r\n", "s", "k", s300.substr(0, 259) },
        { "high bytes", "[s]\r\nk=\xE4\xF6\xFC\r\n", "s", "k", "\xE4\xF6\xFC" },
    };
    TempDir dir;
    for (const ReadCase& c : cases) {
        std::string sFile = dir.Write("settings.ini", c.content);
        EXPECT_EQ(Read(sFile, c.section, c.key), c.expected) << c.name;
    }
}

TEST(GetPrivateProfileString, MissingOrUnreadableFileGivesTheDefault)
{
    TempDir dir;
    EXPECT_EQ(Read(dir.File("none.ini"), "s", "k", "dflt"), "dflt");
    // The path names a folder, so loading it as a settings file fails and the default is returned
    // just as for a missing file.
    EXPECT_EQ(Read(dir.Path(), "s", "k", "a folder"), "a folder");

    std::string sFile = dir.Write("settings.ini", "[s]\r\nk=stored\r\n");
    FaultyFileSystem faulty;
    // The file does hold k=stored, so getting "dflt" proves that the failed read decided the
    // result.
    faulty.FailOn(FaultyFileSystem::Op::ReadFile);
    EXPECT_EQ(Read(sFile, "s", "k", "dflt", faulty), "dflt");
}

TEST(GetPrivateProfileString, FillsOnlyTheBufferUpToItsNul)
{
    TempDir dir;
    std::string sFile = dir.Write("settings.ini", "[s]\r\nk=abcdefghij\r\nshort=xy\r\n");
    std::array<char, 8> buffer;
    buffer.fill('#');
    // The value has 10 characters and the buffer 8 bytes, so min(10, 8 - 1) = 7 are copied and the
    // NUL takes the last byte.
    EXPECT_EQ(GetPrivateProfileString(platform::RealFileSystem(), "s", "k", "", buffer, sFile), 7);
    // The explicit length 8 brings the NUL into the comparison; without it the string would end
    // before it.
    EXPECT_EQ(std::string(buffer.data(), 8), std::string("abcdefg\0", 8));
    EXPECT_EQ(GetPrivateProfileString(platform::RealFileSystem(), "s", "short", "", buffer, sFile),
              2);
    // Only "xy" and its NUL are written over "abcdefg" from the call before, so "defg" and the old
    // NUL remain behind them.
    EXPECT_EQ(std::string(buffer.data(), 8), std::string("xy\0defg\0", 8));

    // A default longer than the buffer is cut the same way.
    std::array<char, 4> small;
    EXPECT_EQ(
        GetPrivateProfileString(platform::RealFileSystem(), "s", "none", "123456", small, sFile),
        3);
    EXPECT_EQ(std::string(small.data(), 4), std::string("123\0", 4));

    // An empty span must return before any size arithmetic: buffer.size() - 1 would wrap around to
    // the largest size_t, and there is no byte to hold the NUL.
    EXPECT_EQ(
        GetPrivateProfileString(platform::RealFileSystem(), "s", "k", "", std::span<char>(), sFile),
        0);
}

// One write operation on a file and the exact file content it leaves.
struct WriteCase
{
    const char* name;
    std::string before; // "<missing>": no file
    // Takes only the path, so that cases with different operations and arguments fit one table;
    // the path is not known until the loop has made the folder.
    std::function<Status(const std::string&)> write;
    // "<missing>" here means that no file may exist afterwards; the comparison relies on ReadAll
    // giving that same text for a missing file.
    std::string after;
};

// Puts the path first and fixes the disk, so that std::bind can leave the path open as _1 and bind
// the section, key and value.
Status Entry(const std::string& sFile, std::string_view s, std::string_view k, std::string_view v)
{
    return WritePrivateProfileString(platform::RealFileSystem(), s, k, v, sFile);
}

TEST(WriteProfile, ChangesOnlyWhatItWrites)
{
    using namespace std::placeholders;
    // The length is given because construction from a plain literal would stop at the first NUL
    // and yield an empty string. The lambdas below capture this by reference, so it has to outlive
    // the table.
    const std::string kEmpty("\0\0", 2);
    // In the replace case the key keeps the file's spelling and loses the blank before "=", while
    // the blanks of the new value are written as given: "WP_MAIN = old " becomes "WP_MAIN= new ".
    // In the append case the new entry goes behind a=1, because the empty line and the comment do
    // not move the append position. A last line without a line end gets CR LF before a new section
    // follows it.
    const WriteCase cases[] = {
        { "creates the file", "<missing>", std::bind(Entry, _1, "common", "wp_main", "1,2"),
          "[common]\r\nwp_main=1,2\r\n" },
        { "replaces in place and keeps the rest",
          "; head\r\n[common]\r\n  ; note\r\nWP_MAIN = old \r\nx=1\r\n\r\n[t]\r\n",
          std::bind(Entry, _1, "COMMON", "wp_main", " new "),
          "; head\r\n[common]\r\n  ; note\r\nWP_MAIN= new \r\nx=1\r\n\r\n[t]\r\n" },
        { "appends at the end of its section", "[s]\r\na=1\r\n\r\n; about t\r\n[t]\r\nb=2\r\n",
          std::bind(Entry, _1, "s", "k", "v"),
          "[s]\r\na=1\r\nk=v\r\n\r\n; about t\r\n[t]\r\nb=2\r\n" },
        { "appends right after an empty section's header", "[s]\r\n[t]\r\n",
          std::bind(Entry, _1, "s", "k", "v"), "[s]\r\nk=v\r\n[t]\r\n" },
        { "appends the section at the end of the file", "[s]\r\na=1",
          std::bind(Entry, _1, " new ", " k ", "v"), "[s]\r\na=1\r\n[new]\r\nk=v\r\n" },
        { "only the first of two sections", "[s]\r\n[s]\r\nk=2\r\n",
          std::bind(Entry, _1, "s", "k", "1"), "[s]\r\nk=1\r\n[s]\r\nk=2\r\n" },
        { "LF-only file gets CR LF", "[s]\nk=1\n; c\n", std::bind(Entry, _1, "s", "k", "2"),
          "[s]\r\nk=2\r\n; c\r\n" },
        { "a value with quotes and =", "", std::bind(Entry, _1, "s", "k", "\"a=b\""),
          "[s]\r\nk=\"a=b\"\r\n" },
        { "delete a section in the middle", "[a]\r\nx=1\r\n[s]\r\nk=1\r\n; c\r\n\r\n[b]\r\ny=2\r\n",
          [](const std::string& f) {
              // A key of std::nullopt selects deletion. "S" matches [s], and the removed span runs
              // up to the [b] header, so the comment and the empty line go with the section.
              return WritePrivateProfileString(platform::RealFileSystem(), "S", std::nullopt, "",
                                               f);
          },
          "[a]\r\nx=1\r\n[b]\r\ny=2\r\n" },
        { "delete the last section", "[a]\r\nx=1\r\n[s]\r\nk=1",
          [](const std::string& f) {
              // With no header after it, the section ends where the content ends, and nothing is
              // copied behind it.
              return WritePrivateProfileString(platform::RealFileSystem(), "s", std::nullopt, "",
                                               f);
          },
          "[a]\r\nx=1\r\n" },
        { "delete only the first of two", "[s]\r\nk=1\r\n[s]\r\nk=2\r\n",
          [](const std::string& f) {
              return WritePrivateProfileString(platform::RealFileSystem(), "s", std::nullopt, "",
                                               f);
          },
          "[s]\r\nk=2\r\n" },
        { "delete a missing section leaves the file byte for byte", "[a]\nx=1",
          [](const std::string& f) {
              // The delete returns Ok before anything is stored, so even the LF and the missing
              // last line end survive. A rewrite would have turned them into CR LF.
              return WritePrivateProfileString(platform::RealFileSystem(), "s", std::nullopt, "",
                                               f);
          },
          "[a]\nx=1" },
        { "delete in a missing file creates none", "<missing>",
          [](const std::string& f) {
              return WritePrivateProfileString(platform::RealFileSystem(), "s", std::nullopt, "",
                                               f);
          },
          "<missing>" },
        { "empty list keeps header, comments and empty lines",
          "[s]\r\nk=1\r\n; c\r\nj = 2\r\n\r\n[t]\r\nk=3\r\n",
          [&](const std::string& f) {
              // Lines that are not entries are copied back behind the header in their old order;
              // k=1 and "j = 2" are dropped, and k=3 stays because it belongs to [t].
              return WritePrivateProfileSection(platform::RealFileSystem(), "s", kEmpty, f);
          },
          "[s]\r\n; c\r\n\r\n[t]\r\nk=3\r\n" },
        { "empty list on a missing section changes nothing", "[t]\nk=3",
          [&](const std::string& f) {
              return WritePrivateProfileSection(platform::RealFileSystem(), "s", kEmpty, f);
          },
          "[t]\nk=3" },
        { "empty list on a missing file creates none", "<missing>",
          [&](const std::string& f) {
              return WritePrivateProfileSection(platform::RealFileSystem(), "s", kEmpty, f);
          },
          "<missing>" },
        { "a list replaces the entries", "[s]\r\nold=1\r\n[t]\r\n",
          [](const std::string& f) {
              // The length 9 counts two texts of 3 characters, the NUL behind each, and the
              // closing NUL. The parser takes a=1 at position 0 and b=2 at 4, then stops at the
              // empty text at 8.
              return WritePrivateProfileSection(platform::RealFileSystem(), "s",
                                                std::string_view("a=1\0b=2\0\0", 9), f);
          },
          "[s]\r\na=1\r\nb=2\r\n[t]\r\n" },
        { "a list appends a missing section", "",
          [](const std::string& f) {
              return WritePrivateProfileSection(platform::RealFileSystem(), "s",
                                                std::string_view("a=1\0\0", 5), f);
          },
          "[s]\r\na=1\r\n" },
    };
    for (const WriteCase& c : cases) {
        // A new folder for each case ensures that a "<missing>" file really is missing and that
        // leftovers of one case cannot show up in another.
        TempDir dir;
        std::string sFile = dir.File("settings.ini");
        if (c.before != "<missing>")
            dir.Write("settings.ini", c.before);
        Status st = c.write(sFile);
        // Changing nothing must report success too, which the cases with a missing section or file
        // depend on.
        EXPECT_TRUE(st.ok()) << c.name << ": " << st.ToString();
        EXPECT_EQ(ReadAll(sFile), c.after) << c.name;
        EXPECT_EQ(OtherFiles(dir, "settings.ini"), std::vector<std::string>()) << c.name;
    }
}

// A text that would not read back as itself, or would turn into a header or comment line, is
// refused and the file stays as it was.
TEST(WriteProfile, RefusesWhatWouldBreakTheLineForm)
{
    struct Case
    {
        const char* name;
        std::string section, key, value;
    };
    // The key is trimmed before it is checked, so the blank in " ;k" does not hide the semicolon.
    // CR is not a blank, so "k\r" keeps it and is refused as a line break. A section "a]b" would
    // read back as "a", since the name ends at the first "]".
    const Case cases[] = {
        { "CR LF in the value", "s", "k", "a\r\n[evil]" },
        { "LF in the value", "s", "k", "a\nb" },
        { "CR in the key", "s", "k\r", "v" },
        { "= in the key", "s", "a=b", "v" },
        { "key begins with ;", "s", " ;k", "v" },
        { "key begins with [", "s", "[k", "v" },
        { "] in the section", "a]b", "k", "v" },
        { "LF in the section", "a\nb", "k", "v" },
    };
    TempDir dir;
    const std::string sBefore = "[s]\r\nk=1\r\n";
    std::string sFile = dir.Write("settings.ini", sBefore);
    for (const Case& c : cases) {
        EXPECT_FALSE(
            WritePrivateProfileString(platform::RealFileSystem(), c.section, c.key, c.value, sFile)
                .ok())
            << c.name;
        // The cases share one file, so it is compared after each of them and a change is reported
        // under the case that made it first.
        EXPECT_EQ(ReadAll(sFile), sBefore) << c.name;
    }
    // The first text is a valid entry and the second parses as a header. The list is checked
    // completely before the file is loaded, so a=1 must not be written either.
    EXPECT_FALSE(WritePrivateProfileSection(platform::RealFileSystem(), "s",
                                            std::string_view("a=1\0[b]=2\0\0", 11), sFile)
                     .ok());
    // A text without "=" is not an entry, and one such text is enough to refuse the list.
    EXPECT_FALSE(WritePrivateProfileSection(platform::RealFileSystem(), "s",
                                            std::string_view("no entry\0\0", 10), sFile)
                     .ok());
    EXPECT_EQ(ReadAll(sFile), sBefore);
}

// Each step a write takes can fail: reading the old file, writing the temporary file (which
// leaves half of it on disk), renaming it over the old one. None may touch the old file or leave
// a temporary file behind. A read-only folder shows as the temporary file that cannot be
// written.
TEST(WriteProfile, AFailedWriteLeavesTheOldFileWhole)
{
    using Op = FaultyFileSystem::Op;
    struct Case
    {
        const char* name;
        Op op;
    };
    const Case cases[] = {
        { "read of the old file", Op::ReadFile },
        { "write of the temporary file", Op::WriteNewFile },
        { "rename over the old file", Op::Rename },
    };
    const std::string sBefore = "; keep me\r\n[s]\r\nk=1\r\n[t]\r\nj=2\r\n";
    using Write = std::function<Status(platform::FileStore&, const std::string&)>;
    // The four writes take different branches: replace an entry, append a section, delete a
    // section, and empty a section. Each has something to change in sBefore, which matters because
    // a write with nothing to do returns Ok before the temporary file and the rename, and the
    // fault would never be met.
    const std::vector<Write> writes = {
        [](platform::FileStore& disk, const std::string& f) {
            return WritePrivateProfileString(disk, "s", "k", "2", f);
        },
        [](platform::FileStore& disk, const std::string& f) {
            return WritePrivateProfileString(disk, "new", "k", "2", f);
        },
        [](platform::FileStore& disk, const std::string& f) {
            return WritePrivateProfileString(disk, "t", std::nullopt, "", f);
        },
        [](platform::FileStore& disk, const std::string& f) {
            // The empty list returns early only when the section is missing. Here [s] exists, so
            // the file is rewritten and each of the three steps is reached.
            return WritePrivateProfileSection(disk, "s", std::string_view("\0\0", 2), f);
        },
    };
    for (const Case& c : cases) {
        for (size_t w = 0; w < writes.size(); ++w) {
            TempDir dir;
            std::string sFile = dir.Write("settings.ini", sBefore);
            // A new object for each pair keeps the fault and the call count from carrying over.
            FaultyFileSystem faulty;
            faulty.FailOn(c.op);
            EXPECT_FALSE(writes[w](faulty, sFile).ok()) << c.name << ", write " << w;
            // Exactly one call shows both that the write got as far as the failing step and that
            // it did not try it again.
            EXPECT_EQ(faulty.Calls(c.op), 1) << c.name << ", write " << w;
            EXPECT_EQ(ReadAll(sFile), sBefore) << c.name << ", write " << w;
            // Read uses the real file system by default. Through the faulty one, a failing
            // ReadFile would give the default instead of "1".
            EXPECT_EQ(Read(sFile, "s", "k"), "1") << c.name << ", write " << w;
            // When the write or the rename fails, the temporary file has already reached the disk,
            // so an empty list here means that the failed operation removed it.
            EXPECT_EQ(OtherFiles(dir, "settings.ini"), std::vector<std::string>())
                << c.name << ", write " << w;
        }
    }
}

TEST(WriteProfile, AFailedCreateLeavesNoFile)
{
    TempDir dir;
    std::string sFile = dir.File("settings.ini");
    FaultyFileSystem faulty;
    faulty.FailOn(FaultyFileSystem::Op::WriteNewFile);
    // With no old file the content counts as empty, so the write goes on to build the new section
    // and fails only when it creates the temporary file.
    EXPECT_FALSE(WritePrivateProfileString(faulty, "s", "k", "v", sFile).ok());
    // No file name equals "", so nothing is left out of the list and a settings.ini created by
    // mistake would show as well.
    EXPECT_EQ(OtherFiles(dir, ""), std::vector<std::string>());
}

} // namespace
} // namespace settings
