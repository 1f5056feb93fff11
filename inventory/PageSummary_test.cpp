#include "inventory/PageSummary.h"

#include "analysis/PageScan.h"
#include "forms/JsonPageWriter.h"
#include "forms/TextPageWriter.h"
#include "inventory/SiteInventory.h"
#include "platform/MemoryDisk.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

namespace {

Findings Scanned()
{
    Findings f;
    f.sFile = "page.html";
    f.outcome = PageOutcome::Scanned;
    f.nLength = 100;
    return f;
}

ScriptEntry Source(std::string s)
{
    return { ScriptEntry::Kind::Source, std::move(s), "" };
}

ScriptEntry Function(std::string sName, std::string sParameters)
{
    return { ScriptEntry::Kind::Function, std::move(sName), std::move(sParameters) };
}

// What a visitor is handed, one line per call.
class Recorder final : public InventoryVisitor
{
public:
    void Section(TargetKind kind, int64_t nEntries, int64_t nMaxCount, int64_t nMaxPages) override
    {
        mCalls += "section " + std::string(KindName(kind)) + " " + std::to_string(nEntries) + " "
            + std::to_string(nMaxCount) + " " + std::to_string(nMaxPages) + "\n";
    }
    void Entry(TargetKind, std::string_view sTarget, int64_t nCount, int64_t nPages) override
    {
        mCalls += std::string(sTarget) + " " + std::to_string(nCount) + " " + std::to_string(nPages)
            + "\n";
    }
    std::string mCalls;
};

// The page's summary written both ways, through each writer: straight from its findings, and
// through an inventory holding this page alone.
void ExpectSameAsInventory(const Findings& f, const std::string& sCase)
{
    platform::MemoryDisk disk; // the inventory of one page writes no run
    SiteInventory inventory(disk);
    inventory.Add(f);
    const TextPageWriter text;
    const JsonPageWriter json;
    for (const PageWriter* writer :
         { static_cast<const PageWriter*>(&text), static_cast<const PageWriter*>(&json) }) {
        platform::StringSink direct, through;
        PageSummary page(f);
        ASSERT_TRUE(writer->WriteInventory(page, direct).ok());
        ASSERT_TRUE(writer->WriteInventory(inventory, through).ok());
        EXPECT_TRUE(direct.Text() == through.Text())
            << sCase << " " << writer->FileSuffix() << ":\n"
            << direct.Text() << "\nagainst the inventory's\n"
            << through.Text();
        EXPECT_EQ(writer->InventoryMeasure().PageBytes(f),
                  static_cast<int64_t>(direct.Text().size()))
            << sCase << " " << writer->FileSuffix();
    }
    // The scripts sorted where they stand and through a counter of their copies alike.
    Recorder sorted, counted;
    VisitScripts(f.scripts, sorted, SIZE_MAX);
    VisitScripts(f.scripts, counted, 0);
    EXPECT_EQ(sorted.mCalls, counted.mCalls) << sCase;
}

} // namespace

TEST(PageSummary, WritesWhatAnInventoryOfThePageAloneWrites)
{
    struct Case
    {
        const char* sName;
        Findings findings;
    };
    std::vector<Case> cases;
    cases.push_back({ "nothing found", Scanned() });
    {
        Findings f = Scanned();
        f.outcome = PageOutcome::TooLarge; // not scanned: its lists count for nothing
        f.links = { { "a.html", 2 } };
        cases.push_back({ "not scanned", f });
    }
    {
        Findings f = Scanned();
        // Texts that start others, bytes at both ends of the range, a count wider than its head.
        f.links = { { std::string("a\0", 2), 1 },
                    { "a.html", 1234567890123 },
                    { "a.html#x", 3 },
                    { "\xff", 1 } };
        f.images = { { "i.png", 1 } };
        f.css = { { "s.css", 7 } };
        cases.push_back({ "lists", f });
    }
    {
        Findings f = Scanned();
        // A source written like a function, and one named twice: one entry each, counted and
        // named by pages twice; an empty source names nothing.
        f.scripts
            = { Function("f", ""), Source("z.js"),        Source("function f()"), Source("z.js"),
                Source(""),        Function("g", "a, b"), Function("f", "...") };
        f.bScriptTags = true;
        cases.push_back({ "scripts", f });
    }
    for (const Case& c : cases)
        ExpectSameAsInventory(c.findings, c.sName);
}

TEST(PageSummary, RandomPagesWriteWhatTheInventoryWrites)
{
    std::mt19937 rng(11);
    // Short texts of few letters: many start others, and scripts meet each other's texts.
    auto text = [&](size_t nMax) {
        std::string s(1 + rng() % nMax, 'a');
        for (char& c : s)
            c = "ab(\xff"[rng() % 4];
        return s;
    };
    for (int nPage = 0; nPage < 200; ++nPage) {
        Findings f = Scanned();
        for (auto* list : { &f.links, &f.images, &f.css }) {
            std::map<std::string, int64_t> counted;
            const size_t n = rng() % 30;
            for (size_t i = 0; i < n; ++i)
                counted[text(6)] += rng() % 8 == 0 ? int64_t(rng()) * 1000 : 1 + rng() % 3;
            for (const auto& [s, nCount] : counted)
                list->push_back({ s, nCount });
        }
        const size_t nScripts = rng() % 20;
        for (size_t i = 0; i < nScripts; ++i) {
            if (rng() % 2)
                f.scripts.push_back(Source(rng() % 4 ? text(5) : "function " + text(2) + "()"));
            else
                f.scripts.push_back(Function(text(2), rng() % 3 ? "" : text(3)));
        }
        f.bScriptTags = !f.scripts.empty();
        ExpectSameAsInventory(f, "page " + std::to_string(nPage));
    }
}

// Under each summary form's measure the scan refuses a page exactly past its summary's length.
TEST(PageSummary, TheScanUnderTheSummarysMeasureRefusesExactlyPastItsLength)
{
    std::string sPage = "<a href=\"a.html\">x</a><img src=\"i.png\"><a href=\"a.html\">"
                        "<SCRIPT src=\"function f()\"></SCRIPT><SCRIPT>function f(){}</SCRIPT>"
                        "<STYLE>@import url(s.css);</STYLE>";
    for (int i = 0; i < 12; ++i)
        sPage += "<a href=\"b" + std::to_string(i) + "\">";
    const TextPageWriter text;
    const JsonPageWriter json;
    for (const PageWriter* writer :
         { static_cast<const PageWriter*>(&text), static_cast<const PageWriter*>(&json) }) {
        const OutputMeasure& measure = writer->InventoryMeasure();
        Findings f;
        f.sFile = "p.html";
        std::string sContent = sPage;
        ASSERT_TRUE(ScanContent(sContent, f, measure).ok());
        ASSERT_EQ(f.scripts.size(), 2u);
        ExpectSameAsInventory(f, "scanned");
        const int64_t nBytes = measure.PageBytes(f);
        sContent = sPage;
        EXPECT_TRUE(ScanContent(sContent, f, measure, nBytes).ok()) << writer->FileSuffix();
        sContent = sPage;
        EXPECT_TRUE(IsReportTooLarge(ScanContent(sContent, f, measure, nBytes - 1)))
            << writer->FileSuffix();
    }
}
