// The writers of linzor-report on one random page: its findings written through the streaming
// writers in every form (the report alone and framed among several, JSON) through a sink that
// takes them in pieces, compared byte for byte with the whole-text forms (the report built in
// one string, JSON built as a document tree by the JSON library), the JSON read back by a
// parser; each form's measure is the length written, and the scan under that measure refuses
// the page one byte below it. The page's summary in each form, written straight from its
// findings, is compared with that of an inventory holding the page alone, and its measure
// likewise. The HTML summary of the page: the same from either, valid UTF-8, and nothing the
// page names adds an element to it (its one style sheet and script stay the only ones).

#include "analysis/PageScan.h"
#include "analysis/ReportWriter.h"
#include "analysis/SinkWriter.h"
#include "forms/HtmlPageWriter.h"
#include "forms/JsonPageWriter.h"
#include "forms/TextPageWriter.h"
#include "fuzz/FuzzCheck.h"
#include "inventory/PageSummary.h"
#include "inventory/SiteInventory.h"
#include "platform/MemoryDisk.h"
#include "tests/JsonOutput.h"
#include "text/Utf8.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <string_view>

namespace {

// Keeps the bytes, and checks that no piece is larger than a writer's piece or the longest text
// handed on without a copy.
class PieceSink final : public platform::ByteSink
{
public:
    explicit PieceSink(size_t nLongestText) : mMax(std::max(nLongestText, SinkWriter::kPiece)) { }
    bool Write(std::string_view s) override
    {
        FUZZ_CHECK(s.size() <= mMax, "a piece of %zu bytes", s.size());
        mText += s;
        return true;
    }
    bool Flush() override { return true; }
    const std::string& Text() const { return mText; }

private:
    size_t mMax;
    std::string mText;
};

size_t LongestText(const Findings& f)
{
    size_t n = f.sFile.size();
    for (const auto* list : { &f.links, &f.images, &f.css })
        for (const CountedTarget& t : *list)
            n = std::max(n, t.sTarget.size());
    for (const ScriptEntry& e : f.scripts)
        n = std::max({ n, e.sText.size(), e.sParameters.size() });
    return n;
}

// The bytes a JSON text stands for: a string as it is, {"latin1": S} one byte per character.
std::string BytesOf(const nlohmann::json& j)
{
    if (j.is_string())
        return j.get<std::string>();
    const std::string s = j.at("latin1").get<std::string>();
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        const auto b = static_cast<unsigned char>(s[i]);
        FUZZ_CHECK(b < 0xC4, "a latin1 character above U+00FF");
        out += b < 0x80
            ? static_cast<char>(b)
            : static_cast<char>(((b & 0x03) << 6) | (static_cast<unsigned char>(s[++i]) & 0x3F));
    }
    return out;
}

void CheckParsed(const std::string& sJson, const Findings& f)
{
    FUZZ_CHECK(!sJson.empty() && sJson.back() == '\n' && sJson.find('\n') == sJson.size() - 1,
               "a JSON page is not one line");
    const nlohmann::json j = nlohmann::json::parse(sJson);
    FUZZ_CHECK(BytesOf(j.at("file")) == f.sFile, "the file comes back otherwise");
    const TargetList* lists[] = { &f.links, &f.images, &f.css };
    const char* keys[] = { "links", "images", "css" };
    for (int k = 0; k < 3; ++k) {
        const nlohmann::json& a = j.at(keys[k]);
        FUZZ_CHECK(a.size() == lists[k]->size(), "%s: %zu entries", keys[k], a.size());
        for (size_t i = 0; i < a.size(); ++i) {
            FUZZ_CHECK(BytesOf(a[i].at("target")) == (*lists[k])[i].sTarget, "%s %zu", keys[k], i);
            FUZZ_CHECK(a[i].at("count").get<int64_t>() == (*lists[k])[i].nCount, "count %zu", i);
        }
    }
    FUZZ_CHECK(j.at("script_tags").get<bool>() == f.bScriptTags, "script_tags");
    FUZZ_CHECK(j.at("scripts").size() == f.scripts.size(), "scripts");
}

void CheckForm(const PageWriter& writer, const Findings& f, const std::string& sWhole, bool bFramed)
{
    PieceSink streamed(LongestText(f));
    FUZZ_CHECK(writer.WritePage(f, bFramed, streamed), "the write failed");
    FUZZ_CHECK(streamed.Text() == sWhole, "a streamed byte differs (%s%s)",
               std::string(writer.FileSuffix()).c_str(), bFramed ? ", framed" : "");
}

// The page's summary: straight from its findings as an inventory of it alone writes it, no
// longer than the measure says, and refused one byte below that.
void CheckSummary(const PageWriter& writer, const std::string& sPage)
{
    const OutputMeasure& measure = writer.InventoryMeasure();
    Findings f;
    f.sFile = "page.html";
    std::string sContent = sPage;
    if (!ScanContent(sContent, f, measure).ok())
        return;
    PageSummary page(f);
    platform::MemoryDisk disk; // an inventory of one page writes no run
    SiteInventory inventory(disk);
    inventory.Add(f);
    PieceSink direct(LongestText(f) + 200), through(LongestText(f) + 200);
    FUZZ_CHECK(writer.WriteInventory(page, direct).ok(), "the summary failed");
    FUZZ_CHECK(writer.WriteInventory(inventory, through).ok(), "the inventory failed");
    FUZZ_CHECK(direct.Text() == through.Text(),
               "a page's summary differs from its inventory's (%s)",
               std::string(writer.FileSuffix()).c_str());
    const auto nBytes = static_cast<int64_t>(direct.Text().size());
    FUZZ_CHECK(measure.PageBytes(f) == nBytes, "the summary's measure is not its length");
    const Findings want = f;
    sContent = sPage;
    FUZZ_CHECK(ScanContent(sContent, f, measure, nBytes).ok() && f == want,
               "the summary refused at its own length");
    sContent = sPage;
    FUZZ_CHECK(IsReportTooLarge(ScanContent(sContent, f, measure, nBytes - 1)),
               "the summary not refused one byte below its length");
}

size_t Occurrences(const std::string& s, std::string_view sPart)
{
    size_t n = 0;
    for (size_t i = s.find(sPart); i != std::string::npos; i = s.find(sPart, i + 1))
        ++n;
    return n;
}

void CheckHtmlSummary(const std::string& sPage)
{
    const HtmlPageWriter writer(ReportContext { "/w", "/w", false, true, {} });
    Findings f;
    f.sFile = "site/<b>\x01\xff\"page.html";
    std::string sContent = sPage;
    if (!ScanContent(sContent, f, writer.InventoryMeasure()).ok())
        return;
    PageSummary page(f);
    platform::MemoryDisk disk;
    SiteInventory inventory(disk);
    inventory.KeepLargestPages();
    inventory.Add(f);
    platform::StringSink direct, through;
    FUZZ_CHECK(writer.WriteInventory(page, direct).ok(), "the HTML summary failed");
    FUZZ_CHECK(writer.WriteInventory(inventory, through).ok(), "the HTML inventory failed");
    const std::string& s = direct.Text();
    FUZZ_CHECK(s == through.Text(), "the HTML summary differs from its inventory's");
    FUZZ_CHECK(IsValidUtf8(s), "the HTML summary is not UTF-8");
    FUZZ_CHECK(Occurrences(s, "<script") == 1 && Occurrences(s, "<style") == 1
                   && Occurrences(s, "<a ") == 1 && Occurrences(s, "<img") == 0
                   && Occurrences(s, "<b>") == 0 && Occurrences(s, "<!--") == 0,
               "a target added an element to the HTML summary");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > static_cast<size_t>(kMaxScannedBytes))
        return 0;
    const std::string sPage(reinterpret_cast<const char*>(data), size);
    CheckHtmlSummary(sPage);
    const TextPageWriter text;
    const JsonPageWriter json;
    for (const PageWriter* writer :
         { static_cast<const PageWriter*>(&text), static_cast<const PageWriter*>(&json) }) {
        CheckSummary(*writer, sPage);
        Findings f;
        f.sFile = "site/\xe4\x01\"page.html";
        std::string sContent = sPage;
        if (!ScanContent(sContent, f, writer->Measure()).ok())
            return 0;
        std::string sWhole;
        if (writer == &text) {
            report::WriteReport(f, sWhole);
            CheckForm(text, f, sWhole, false);
            CheckForm(text, f, "==> " + f.sFile + " <==\r\n" + sWhole + "\r\n", true);
        } else {
            AppendPageJson(f, sWhole);
            CheckForm(json, f, sWhole, false);
            CheckParsed(sWhole, f);
        }
        const auto nBytes = static_cast<int64_t>(sWhole.size());
        FUZZ_CHECK(writer->Measure().PageBytes(f) == nBytes, "the measure is not the length");
        // The budget is exact: the page passes at its own length and is refused one below.
        const Findings want = f;
        sContent = sPage;
        FUZZ_CHECK(ScanContent(sContent, f, writer->Measure(), nBytes).ok() && f == want,
                   "refused at its own length");
        sContent = sPage;
        FUZZ_CHECK(IsReportTooLarge(ScanContent(sContent, f, writer->Measure(), nBytes - 1)),
                   "not refused one byte below its length");
        PieceSink refused(LongestText(f));
        FUZZ_CHECK(writer->WriteRefused(f, refused), "the refusal failed");
        if (writer == &json)
            FUZZ_CHECK(nlohmann::json::parse(refused.Text()).at("outcome") == "report_too_large",
                       "the refusal is no record");
    }
    return 0;
}
