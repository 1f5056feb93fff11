// The streaming writers against the whole-text forms: the German report built in one string,
// and JSON built as a document tree by the JSON library.

#include "analysis/ReportWriter.h"
#include "forms/JsonPageWriter.h"
#include "forms/JsonText.h"
#include "forms/TextPageWriter.h"
#include "tests/JsonOutput.h"
#include "tests/ScopedEnv.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace {

// Keeps the pieces as they came, so that a test sees that a long output came in several.
class PieceSink final : public platform::ByteSink
{
public:
    bool Write(std::string_view s) override
    {
        mPieces.emplace_back(s);
        return true;
    }
    bool Flush() override { return true; }
    std::string Text() const
    {
        std::string s;
        for (const std::string& p : mPieces)
            s += p;
        return s;
    }
    size_t Pieces() const { return mPieces.size(); }
    size_t Largest() const
    {
        size_t n = 0;
        for (const std::string& p : mPieces)
            n = std::max(n, p.size());
        return n;
    }

private:
    std::vector<std::string> mPieces;
};

class FailingSink final : public platform::ByteSink
{
public:
    bool Write(std::string_view) override { return false; }
    bool Flush() override { return false; }
};

// Texts every escape and form of JSON meets: controls, quotes, backslash, DEL, valid UTF-8,
// bytes that are not UTF-8 (the latin1 form) mixed with controls.
const std::vector<std::string>& TrickyTexts()
{
    static const std::vector<std::string> texts = {
        "plain.html",
        std::string("a\0b", 3),
        "\x01\x02\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x1f\x20\x7f",
        "quote\" backslash\\ slash/",
        "\xc3\xa4 \xe2\x82\xac \xf0\x9f\x98\x80",
        "\xe4.html",
        "\xff\x01\"\\\x80z\x7f",
        "\xed\xa0\x80", // a surrogate: not UTF-8
        std::string(70000, '\x01'), // longer than a piece, escaped
        std::string(70000, 'u'), // longer than a piece, as it is
    };
    return texts;
}

std::vector<Findings> SamplePages()
{
    std::vector<Findings> pages;
    Findings notFound;
    notFound.sFile = " gone\x01.html ";
    pages.push_back(notFound);
    Findings empty = notFound;
    empty.outcome = PageOutcome::Empty;
    pages.push_back(empty);
    Findings tooLarge = notFound;
    tooLarge.outcome = PageOutcome::TooLarge;
    tooLarge.nLength = int64_t { 1 } << 40;
    pages.push_back(tooLarge);
    Findings scanned;
    scanned.sFile = "site/\xe4.html";
    scanned.outcome = PageOutcome::Scanned;
    scanned.nLength = 2559;
    pages.push_back(scanned);
    int64_t nCount = 1;
    for (const std::string& s : TrickyTexts()) {
        scanned.links.push_back({ s, nCount });
        scanned.css.push_back({ s + "x", 1 });
        if (nCount < int64_t { 1 } << 56)
            nCount *= 100; // up to 10^18: counts of every width
    }
    scanned.images = { { "i.png", 3 } };
    scanned.bScriptTags = true;
    scanned.scripts = { { ScriptEntry::Kind::Source, "\x01js\xe4", {} },
                        { ScriptEntry::Kind::Function, "go", "a, \"b\"" } };
    pages.push_back(scanned);
    return pages;
}

TEST(TextPageWriter, StreamsTheBytesOfTheWholeReportInBoundedPieces)
{
    testing_support::ScopedEnv locale("LC_ALL", "C");
    const TextPageWriter writer;
    for (const Findings& f : SamplePages()) {
        std::string sWhole;
        report::WriteReport(f, sWhole);
        PieceSink alone, framed;
        ASSERT_TRUE(writer.WritePage(f, false, alone));
        ASSERT_TRUE(writer.WritePage(f, true, framed));
        EXPECT_TRUE(alone.Text() == sWhole);
        EXPECT_TRUE(framed.Text() == "==> " + f.sFile + " <==\r\n" + sWhole + "\r\n");
        EXPECT_EQ(writer.Measure().PageBytes(f), static_cast<int64_t>(sWhole.size()));
        EXPECT_LE(alone.Largest(), size_t { 70001 }); // the longest text goes on alone, uncopied
    }
    FailingSink failing;
    EXPECT_FALSE(writer.WritePage(SamplePages().back(), false, failing));
}

TEST(JsonPageWriter, WritesTheBytesOfTheDocumentTreeForm)
{
    const JsonPageWriter writer;
    for (const Findings& f : SamplePages()) {
        std::string sWhole;
        AppendPageJson(f, sWhole);
        PieceSink streamed;
        ASSERT_TRUE(writer.WritePage(f, true, streamed));
        EXPECT_TRUE(streamed.Text() == sWhole) << sWhole.substr(0, 300);
        EXPECT_EQ(writer.Measure().PageBytes(f), static_cast<int64_t>(sWhole.size()));
    }
}

TEST(JsonText, SizeIsWhatIsWrittenAndTheBytesComeBack)
{
    for (const std::string& s : TrickyTexts()) {
        PieceSink sink;
        SinkWriter out(sink);
        WriteJsonText(s, out);
        ASSERT_TRUE(out.Finish());
        const std::string sJson = sink.Text();
        EXPECT_EQ(JsonTextBytes(s), static_cast<int64_t>(sJson.size()));
        const nlohmann::json j = nlohmann::json::parse(sJson);
        std::string sBack;
        if (j.is_string()) {
            sBack = j.get<std::string>();
        } else {
            // One character per byte: decode the UTF-8 of U+0000 to U+00FF.
            const std::string sLatin1 = j.at("latin1").get<std::string>();
            for (size_t i = 0; i < sLatin1.size(); ++i) {
                const auto b = static_cast<unsigned char>(sLatin1[i]);
                if (b < 0x80) {
                    sBack += static_cast<char>(b);
                } else {
                    sBack += static_cast<char>(((b & 0x03) << 6)
                                               | (static_cast<unsigned char>(sLatin1[++i]) & 0x3F));
                }
            }
        }
        EXPECT_TRUE(sBack == s);
    }
}

TEST(JsonPageWriter, ARefusedPageIsTheLineOfAPageNotScanned)
{
    const JsonPageWriter writer;
    Findings f = SamplePages().back();
    PieceSink sink;
    ASSERT_TRUE(writer.WriteRefused(f, sink));
    EXPECT_EQ(sink.Text(),
              "{\"file\":{\"latin1\":\"site/\xc3\xa4.html\"},\"outcome\":\"report_too_large\","
              "\"length\":2559,\"links\":[],\"images\":[],\"css\":[],\"script_tags\":false,"
              "\"scripts\":[]}\n");
    PieceSink text;
    EXPECT_TRUE(TextPageWriter().WriteRefused(f, text));
    EXPECT_EQ(text.Text(), "");
}

// A page not read: its path, the outcome and the reason, no length whatever the findings held,
// the lists empty; the reason's bytes as every text's. The text form has nothing for it.
TEST(JsonPageWriter, AnUnreadablePageIsALineWithItsReason)
{
    const JsonPageWriter writer;
    Findings f = SamplePages().back();
    PieceSink sink;
    ASSERT_TRUE(writer.WriteUnreadable(
        f, "Datei nicht lesbar: read 'site/\xe4.html': Permission denied \"\x1b\"", sink));
    EXPECT_EQ(sink.Text(),
              "{\"file\":{\"latin1\":\"site/\xc3\xa4.html\"},\"outcome\":\"unreadable\","
              "\"reason\":{\"latin1\":\"Datei nicht lesbar: read 'site/\xc3\xa4.html': Permission "
              "denied \\\"\\u001b\\\"\"},\"links\":[],\"images\":[],\"css\":[],"
              "\"script_tags\":false,\"scripts\":[]}\n");
    PieceSink text;
    EXPECT_TRUE(TextPageWriter().WriteUnreadable(f, "Datei nicht lesbar: x", text));
    EXPECT_EQ(text.Text(), "");
}

} // namespace
