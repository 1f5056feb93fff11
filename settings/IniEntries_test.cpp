/*
 * Checks reading, writing and clearing of single settings entries against real files in a
 * temporary folder. Tables of cases pin down the 259-character limit, the cut at a NUL, and the
 * trimming of blanks. One test makes the disk refuse writes and expects the old file to survive.
 * The last test applies random writes and clears both to a settings file and to a plain model in
 * memory, and compares the two after each step once the model holds a section.
 */
#include "settings/IniAccess.h"

#include "platform/FaultyFileSystem.h"
#include "platform/FileSystem.h"
#include "tests/TempDir.h"
#include "text/Text.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using testing_support::ReadAll;
using testing_support::TempDir;

// The texts are std::string rather than const char* because some cases carry a NUL inside, built
// with an explicit length: "common", a NUL and "x" are 8 characters.
struct ReadCase
{
    const char* name;
    std::string content; // "<missing>": no settings file
    std::string section, key, dflt;
    std::string expected;
};

TEST(IniAccessReadEntry, ReturnsTheValueOrTheDefaultTrimmedOfBlanksOnly)
{
    // Longer than the 259 characters that fit the accessor's buffer beside the closing NUL, so
    // both a value and a default of this length must come back cut.
    const std::string s300(300, 'x');
    const std::string kFile = "[common]\r\nwp_main=  1200,-45  \r\ntab=a\t\r\nlead=\t b\r\n";
    const ReadCase cases[] = {
        { "missing file", "<missing>", "common", "wp_main", "d", "d" },
        { "missing file, empty default", "<missing>", "common", "wp_main", "", "" },
        { "missing section", kFile, "other", "wp_main", "d", "d" },
        { "missing entry", kFile, "common", "other", "d", "d" },
        { "the default trimmed like a value", kFile, "common", "other", "  d e  ", "d e" },
        { "blanks around the value removed", kFile, "common", "wp_main", "", "1200,-45" },
        { "a tab at the end stays", kFile, "common", "tab", "", "a\t" },
        { "a tab at the start stays", kFile, "common", "lead", "", "\t b" },
        { "long value read as 259", "[s]\r\nk=" + s300 + "\r\n", "s", "k", "",
          s300.substr(0, 259) },
        { "long default cut to 259", kFile, "s", "k", s300, s300.substr(0, 259) },
        { "NUL ends the section", kFile, std::string("common\0x", 8), "wp_main", "", "1200,-45" },
        { "NUL ends the key", kFile, "common", std::string("wp_main\0x", 9), "", "1200,-45" },
        { "NUL ends the default", kFile, "common", "none", std::string("ab\0cd", 5), "ab" },
    };
    for (const ReadCase& c : cases) {
        // A folder and an accessor for each case, so no file or buffer content carries over from
        // the case before.
        TempDir dir;
        IniAccess ini { platform::RealFileSystem() };
        ini.IniFile(dir.File("Linzor.ini"));
        if (c.content != "<missing>")
            dir.Write("Linzor.ini", c.content);
        EXPECT_EQ(ini.ReadEntry(c.section, c.key, c.dflt), c.expected) << c.name;
    }
}

// Both reads share one accessor and so one buffer. After the 200 characters of "long", the buffer
// still holds old bytes behind the NUL that ends "ab"; the second read must stop at that NUL.
TEST(IniAccessReadEntry, AReadIsNotMixedWithWhatTheBufferHeldBefore)
{
    TempDir dir;
    IniAccess ini { platform::RealFileSystem() };
    ini.IniFile(
        dir.Write("Linzor.ini", "[s]\r\nlong=" + std::string(200, 'L') + "\r\nshort=ab\r\n"));
    EXPECT_EQ(ini.ReadEntry("s", "long", ""), std::string(200, 'L'));
    EXPECT_EQ(ini.ReadEntry("s", "short", ""), "ab");
    EXPECT_EQ(ini.ReadEntry("s", "none", ""), "");
}

// The file member is compared with the whole file, byte for byte. readKey is separate from key
// because a key with a NUL inside is stored only up to it.
struct WriteCase
{
    const char* name;
    std::string section, key, value;
    std::string file; // the settings file afterwards
    std::string readKey; // read back with this key from the written section
    std::string readBack;
};

TEST(IniAccessWriteEntry, StoresAtMost259CharactersUpToANul)
{
    const std::string s300(300, 'y');
    const WriteCase cases[] = {
        { "plain", "common", "wp_main", "1200,-45", "[common]\r\nwp_main=1200,-45\r\n", "wp_main",
          "1200,-45" },
        { "written untrimmed, read trimmed", "s", "k", "  a b  ", "[s]\r\nk=  a b  \r\n", "k",
          "a b" },
        { "300 characters stored as 259", "s", "k", s300,
          "[s]\r\nk=" + s300.substr(0, 259) + "\r\n", "k", s300.substr(0, 259) },
        { "NUL ends the value", "s", "k", std::string("abc\0def", 7), "[s]\r\nk=abc\r\n", "k",
          "abc" },
        { "NUL ends the key", "s", std::string("k\0j", 3), "v", "[s]\r\nk=v\r\n", "k", "v" },
        { "NUL ends the section", std::string("s\0t", 3), "k", "v", "[s]\r\nk=v\r\n", "k", "v" },
        { "a NUL behind 259 characters does not count", "s", "k", s300 + std::string(1, '\0'),
          "[s]\r\nk=" + s300.substr(0, 259) + "\r\n", "k", s300.substr(0, 259) },
        { "empty value", "s", "k", "", "[s]\r\nk=\r\n", "k", "" },
    };
    for (const WriteCase& c : cases) {
        TempDir dir;
        IniAccess ini { platform::RealFileSystem() };
        ini.IniFile(dir.File("Linzor.ini"));
        ini.WriteEntry(c.section, c.key, c.value);
        EXPECT_EQ(ReadAll(dir.File("Linzor.ini")), c.file) << c.name;
        // The section name as it was stored. Without a NUL, find gives npos and substr keeps the
        // whole name.
        std::string sSection = c.section.substr(0, c.section.find('\0'));
        EXPECT_EQ(ini.ReadEntry(sSection, c.readKey, "<none>"), c.readBack) << c.name;
    }
}

TEST(IniAccessClearSection, RemovesTheEntriesAndKeepsTheHeader)
{
    TempDir dir;
    IniAccess ini { platform::RealFileSystem() };
    ini.IniFile(dir.Write("Linzor.ini", "[a]\r\nx=1\r\n[common]\r\nwp_main=1,2\r\nother=3\r\n"));
    // The section is found whatever its case, and its header keeps the spelling of the file.
    ini.ClearSection("COMMON");
    EXPECT_EQ(ini.ReadEntry("common", "wp_main", "gone"), "gone");
    EXPECT_EQ(ini.ReadEntry("common", "other", ""), "");
    EXPECT_EQ(ini.ReadEntry("a", "x", ""), "1");
    EXPECT_EQ(ReadAll(ini.IniFile()), "[a]\r\nx=1\r\n[common]\r\n");

    // A section that is not there: the file stays byte for byte.
    ini.ClearSection("missing");
    EXPECT_EQ(ReadAll(ini.IniFile()), "[a]\r\nx=1\r\n[common]\r\n");

    // Clearing a section of a file that does not exist must not create one; ReadAll gives
    // "<missing>" for it.
    IniAccess none { platform::RealFileSystem() };
    none.IniFile(dir.File("none.ini"));
    none.ClearSection("common");
    EXPECT_EQ(ReadAll(none.IniFile()), "<missing>");
}

// What a read-only folder or a full disk does to a write: it is lost, and the file keeps its
// old content for the next read.
TEST(IniAccessWriteEntry, AWriteThatFailsIsLostAndTheOldFileStays)
{
    TempDir dir;
    IniAccess ini { platform::RealFileSystem() };
    const std::string sBefore = "[common]\r\nwp_main=1,2\r\n";
    ini.IniFile(dir.Write("Linzor.ini", sBefore));
    platform::FaultyFileSystem faulty;
    faulty.FailOn(platform::FaultyFileSystem::Op::WriteNewFile);
    {
        // A second accessor on the same path, whose writes fail, while ini goes on reading through
        // the real file system.
        IniAccess failing { faulty };
        failing.IniFile(ini.IniFile());
        failing.WriteEntry("common", "wp_main", "3,4");
        failing.ClearSection("common");
    }
    // Shows that the write and the clear both got as far as the failing operation, so the
    // unchanged file below is not due to an earlier exit.
    EXPECT_EQ(faulty.Calls(platform::FaultyFileSystem::Op::WriteNewFile), 2);
    EXPECT_EQ(ReadAll(ini.IniFile()), sBefore);
    EXPECT_EQ(ini.ReadEntry("common", "wp_main", ""), "1,2");
}

// The model of a settings file: sections and their entries in file order, names compared
// without regard to ASCII case and kept in the spelling first written.
struct ModelSection
{
    std::string name;
    std::vector<std::pair<std::string, std::string>> entries; // key, value as read back
};

// Gives the first item whose name matches, or nullptr. The pointer leads into the vector and is no
// longer valid once the vector grows.
template<class T> T* FindByName(std::vector<T>& items, const std::string& sName, auto nameOf)
{
    for (T& item : items)
        if (text::EqualsIgnoringCase(nameOf(item), sName))
            return &item;
    return nullptr;
}

// Raises about half of the letters and lowers none: "item2" may become "iTEm2", but the "I" of
// "Item1" stays. One number is drawn per character, whether or not it is a letter.
std::string RandomCase(std::string s, std::mt19937& rng)
{
    for (char& c : s)
        if (rng() % 2)
            c = text::UpperAscii(c);
    return s;
}

std::string RandomValue(std::mt19937& rng)
{
    // No CR or LF among them: a value with a line end would break the one line per entry that
    // ExpectModel relies on. Quotes, brackets, "=" and ";" are there because they must come back
    // as written.
    static const std::string kChars = std::string("abcXYZ019 \t\"'=;[]#*?,.-") + "\x80\xE4\xFF";
    // One value in eight has 250 to 309 characters, on both sides of the limit of 259; the others
    // have 0 to 19.
    size_t n = rng() % 8 == 0 ? 250 + rng() % 60 : rng() % 20;
    std::string s;
    for (size_t i = 0; i < n; ++i)
        s += kChars[rng() % kChars.size()];
    if (rng() % 20 == 0 && !s.empty())
        s[rng() % s.size()] = '\0';
    return s;
}

// Every line ends in CR LF and is a section header or an entry, the only lines this test writes;
// the section readers then see what the model holds.
void ExpectModel(IniAccess& ini, std::vector<ModelSection>& model, int step)
{
    std::string sFile = ReadAll(ini.IniFile());
    // The ending is checked first so that the search for a line end in the loop finds one each
    // time. The ASSERT macros leave only this function; the caller has to check for the failure
    // itself.
    ASSERT_TRUE(sFile.size() >= 2 && sFile.substr(sFile.size() - 2) == "\r\n") << "step " << step;
    for (size_t start = 0; start < sFile.size();) {
        size_t end = sFile.find("\r\n", start);
        std::string_view line(sFile.data() + start, end - start);
        // Finds a lone CR or LF, which the search for the pair passes over.
        ASSERT_EQ(line.find_first_of("\r\n"), std::string_view::npos) << "step " << step;
        ASSERT_TRUE((line.front() == '[' && line.back() == ']') || line.find('=') != line.npos)
            << "step " << step << ": " << line;
        start = end + 2;
    }

    // A generator of its own, seeded with the step, so that the checks take no numbers from the
    // sequence that chooses the writes.
    std::mt19937 caseRng(static_cast<unsigned>(step));
    std::vector<std::string> sections;
    // A wrong count ends the check here, since the loop indexes sections by the model's size; the
    // same holds for the keys below.
    ASSERT_EQ(ini.GetSections("*", sections), static_cast<int32_t>(model.size())) << step;
    for (size_t i = 0; i < model.size(); ++i) {
        const ModelSection& m = model[i];
        EXPECT_EQ(sections[i], m.name) << "step " << step;
        std::vector<std::string> keys;
        ASSERT_EQ(ini.GetKeys(m.name, keys), static_cast<int32_t>(m.entries.size()))
            << "step " << step << ", section " << m.name;
        for (size_t k = 0; k < m.entries.size(); ++k) {
            EXPECT_EQ(keys[k], m.entries[k].first) << "step " << step;
            EXPECT_EQ(ini.ReadEntry(RandomCase(m.name, caseRng), m.entries[k].first, "<none>"),
                      m.entries[k].second)
                << "step " << step << ", " << m.name << "/" << m.entries[k].first;
        }
        // This key is not among those the test writes, so the default must come back even from a
        // section full of entries.
        EXPECT_EQ(ini.ReadEntry(m.name, "never written", "<none>"), "<none>") << "step " << step;
    }
}

TEST(IniAccessRoundTrip, WritesAndClearsMatchAPlainModel)
{
    const std::string kSections[] = { "common", "Item1", "item2", "a b", "x#y", "w" };
    const std::string kKeys[] = { "wp_main", "Left", "top", "k", "a b", "", "key9", "x.y" };
    TempDir dir;
    IniAccess ini { platform::RealFileSystem() };
    ini.IniFile(dir.File("Linzor.ini"));
    std::vector<ModelSection> model;
    // The fixed seed gives the same steps on each run, so a step number in a failure message can
    // be reached again.
    std::mt19937 rng(4711);
    for (int step = 0; step < 300; ++step) {
        std::string sSection = RandomCase(kSections[rng() % std::size(kSections)], rng);
        ModelSection* section
            = FindByName(model, sSection, [](const ModelSection& s) { return s.name; });
        // About one step in ten clears. A section the model does not know stays unknown, and a
        // known one keeps its place with no entries, as its header stays in the file.
        if (rng() % 10 == 0) {
            ini.ClearSection(sSection);
            if (section)
                section->entries.clear();
        } else {
            std::string sKey = RandomCase(kKeys[rng() % std::size(kKeys)], rng);
            std::string sValue = RandomValue(rng);
            ini.WriteEntry(sSection, sKey, sValue);
            if (!section) {
                model.push_back({ sSection, {} });
                // Taken after the push_back, which may have moved the sections.
                section = &model.back();
            }
            // What WriteEntry keeps: at most 259 characters, then only those before the first NUL.
            // Of 300 characters with a NUL at index 100, 100 remain; a NUL at index 280 is already
            // cut away.
            std::string sStored = sValue.substr(0, 259);
            sStored = sStored.substr(0, sStored.find('\0'));
            // The file holds the blanks, but ReadEntry removes them, so the model keeps the
            // trimmed text.
            std::string sRead(text::TrimBlanks(sStored));
            auto* entry
                = FindByName(section->entries, sKey,
                             [](const std::pair<std::string, std::string>& e) { return e.first; });
            // An overwritten entry keeps its place and the spelling of its key; ExpectModel
            // compares both with what GetKeys lists.
            if (entry)
                entry->second = sRead;
            else
                section->entries.emplace_back(sKey, sRead);
        }
        // Before the first write there is no file, and the check of its line ends would fail.
        if (!model.empty())
            ExpectModel(ini, model, step);
        // Stops at the first step that went fatally wrong, as later ones would only repeat the
        // mismatch.
        if (HasFatalFailure())
            return;
    }
}

} // namespace
