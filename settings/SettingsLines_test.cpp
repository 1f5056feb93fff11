/*
 * Checks line splitting, rewriting with CR LF, and the two header readings against tables of small
 * inputs. Walk turns each line the reader yields into a string with its offsets, so one comparison
 * covers text, begin and next together. The rewrite test then passes such offsets to AppendLines
 * to copy a part of the content.
 */
#include "settings/SettingsLines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace settings {
namespace {

// Each line as "text@begin-next".
std::vector<std::string> Walk(std::string_view sContent)
{
    std::vector<std::string> out;
    LineReader reader(sContent);
    for (Line line; reader.Next(line);)
        out.push_back(std::string(line.text) + "@" + std::to_string(line.begin) + "-"
                      + std::to_string(line.next));
    return out;
}

TEST(LineReader, SplitsAtLfWithAnOptionalCrBeforeIt)
{
    struct Case
    {
        const char* name;
        // A std::string rather than a C string, since the NUL case needs its length given: built
        // from the bare literal, the content would end after "a".
        std::string content;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        { "empty content has no line", "", {} },
        { "CR LF and LF alone", "a\r\nb\nc", { "a@0-3", "b@3-5", "c@5-6" } },
        { "a line end at the end opens no line", "a\n", { "a@0-2" } },
        { "empty lines", "\n\r\n\n", { "@0-1", "@1-3", "@3-4" } },
        { "a CR without LF stays in the line", "a\rb\r", { "a\rb\r@0-4" } },
        { "only the last CR belongs to the line end", "a\r\r\n", { "a\r@0-4" } },
        { "a NUL is an ordinary byte", std::string("a\0b\n", 4), { std::string("a\0b@0-4", 7) } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(Walk(c.content), c.lines) << c.name;
}

TEST(LineReader, AppendLinesPutsBackEveryLineWithCrLf)
{
    const std::string sContent = "[s]\nk=1\r\n; c\nlast";
    std::string sOut;
    AppendLines(sOut, sContent, 0, sContent.size());
    EXPECT_EQ(sOut, "[s]\r\nk=1\r\n; c\r\nlast\r\n");
    // A stretch from one line start to another.
    sOut.clear();
    // "[s]" and its LF fill bytes 0 to 3, so "k=1" begins at 4; its CR LF ends at 9, and "; c"
    // with its LF ends at 13, where "last" begins and is left out.
    AppendLines(sOut, sContent, 4, 13);
    EXPECT_EQ(sOut, "k=1\r\n; c\r\n");
}

// The two readings of a header, side by side: the entry layer's, and the listings' strict one.
TEST(SettingsLines, TheTwoReadingsOfALine)
{
    struct Case
    {
        const char* line;
        LineKind kind;
        const char* name; // header or key
        const char* value;
        const char* strictName; // nullptr: no strict header
    };
    // "[a]b]" shows the difference best: the entry layer stops at the first "]" and reads "a",
    // while the strict reading drops only the outer brackets and gives "a]b". In "k=a=b" the first
    // "=" splits, and the tab stays because only spaces are trimmed.
    const Case cases[] = {
        { "[common]", LineKind::Header, "common", "", "common" },
        { "  [ spaced ]  ", LineKind::Header, "spaced", "", " spaced " },
        { "[note] ; a comment", LineKind::Header, "note", "", nullptr },
        { "[ab", LineKind::Header, "ab", "", nullptr },
        { "[]", LineKind::Header, "", "", nullptr },
        { "[a]b]", LineKind::Header, "a", "", "a]b" },
        { "; [c]", LineKind::Comment, "", "", nullptr },
        { " key = a value ", LineKind::Entry, "key", "a value", nullptr },
        { "=x", LineKind::Entry, "", "x", nullptr },
        { "k=a=b\t", LineKind::Entry, "k", "a=b\t", nullptr },
        { "no equals sign", LineKind::Other, "", "", nullptr },
        { "   ", LineKind::Other, "", "", nullptr },
    };
    for (const Case& c : cases) {
        ProfileLine p = ParseProfileLine(c.line);
        EXPECT_EQ(p.kind, c.kind) << c.line;
        EXPECT_EQ(p.name, c.name) << c.line;
        EXPECT_EQ(p.value, c.value) << c.line;
        std::optional<std::string_view> strict = StrictHeaderName(c.line);
        EXPECT_EQ(strict.has_value(), c.strictName != nullptr) << c.line;
        // When only one side has a name, the check above has already failed; comparing here would
        // read an empty optional or a null pointer.
        if (strict && c.strictName) {
            EXPECT_EQ(*strict, c.strictName) << c.line;
        }
    }
}

} // namespace
} // namespace settings
