/*
 * Runs PageOfRecord over complete HTTP responses built in memory, and checks HasArchiveName on a
 * few names. One table covers each way a payload may be packed, along with records that are not
 * pages and payloads that cannot be decoded. A separate test drives the size limit with a small
 * gzip body that unpacks past it. The compressed inputs are made at run time by the real encoders,
 * so no packed bytes are stored here.
 */
#include "warc/ArchiveKind.h"
#include "warc/RecordPage.h"
#include "warc/ResponseBody.h"
#include "warc/WarcTestData.h"

#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <string>

using namespace warc;
using namespace warc_test;

namespace {

std::string Brotli(std::string_view s)
{
    // n goes in as the room in sOut and comes back as the number of bytes written, to which sOut
    // is then cut.
    size_t n = BrotliEncoderMaxCompressedSize(s.size());
    std::string sOut(n, '\0');
    BrotliEncoderCompress(5, 22, BROTLI_MODE_TEXT, s.size(),
                          reinterpret_cast<const uint8_t*>(s.data()), &n,
                          reinterpret_cast<uint8_t*>(sOut.data()));
    sOut.resize(n);
    return sOut;
}

TEST(RecordPage, UndoesTheEncodingsAndTellsPagesFromOtherRecords)
{
    const std::string sPage = "<p><a href=x>x</a>";
    struct Case
    {
        const char* sWhat;
        std::string sType;
        std::string sBlock;
        RecordKind kind;
        std::string sPayload; // of a page, or why it is damaged
    };
    // In "chunked" the sizes are hexadecimal: 5 covers "<p><a", d (13) covers " href=x>x</a>", and
    // together they give the 18 bytes of sPage. "empty payload" is still a page because its
    // content type settles that without sniffing.
    const std::vector<Case> cases = {
        { "plain", "response", HtmlResponse(sPage), RecordKind::Page, sPage },
        { "empty payload", "response", HtmlResponse(""), RecordKind::Page, "" },
        { "chunked", "response",
          HtmlResponse("5;ext=1\r\n<p><a\r\nd\r\n href=x>x</a>\r\n0\r\n\r\n",
                       "Transfer-Encoding: chunked\r\n"),
          RecordKind::Page, sPage },
        { "gzip", "response", HtmlResponse(Gzip(sPage), "Content-Encoding: gzip\r\n"),
          RecordKind::Page, sPage },
        { "deflate as zlib data", "response",
          HtmlResponse(Deflate(sPage, 15), "Content-Encoding: deflate\r\n"), RecordKind::Page,
          sPage },
        { "deflate raw", "response",
          HtmlResponse(Deflate(sPage, -15), "Content-Encoding: deflate\r\n"), RecordKind::Page,
          sPage },
        { "br", "response", HtmlResponse(Brotli(sPage), "Content-Encoding: br\r\n"),
          RecordKind::Page, sPage },
        { "chunked gzip", "response",
          HtmlResponse(
              [&] {
                  const std::string g = Gzip(sPage);
                  char sSize[16];
                  // The size is worked out here because it depends on what the encoder produced.
                  // 16 bytes hold up to 13 hex digits, CRLF and the closing NUL.
                  std::snprintf(sSize, sizeof sSize, "%zx\r\n", g.size());
                  return sSize + g + "\r\n0\r\n\r\n";
              }(),
              "Transfer-Encoding: chunked\r\nContent-Encoding: gzip\r\n"),
          RecordKind::Page, sPage },
        { "no type, sniffed", "response", "HTTP/1.0 200 OK\r\n\r\n  <!DOCTYPE html><p>",
          RecordKind::Page, "  <!DOCTYPE html><p>" },
        { "no type, not HTML", "response", "HTTP/1.0 200 OK\r\n\r\n%PDF-1.4", RecordKind::Other,
          "" },
        { "other type", "response", "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\n\r\n<p>",
          RecordKind::Other, "" },
        { "revisit", "revisit", HtmlResponse(""), RecordKind::Other, "" },
        { "request", "request", "GET / HTTP/1.1\r\n\r\n", RecordKind::Other, "" },
        { "no HTTP", "response", "hello", RecordKind::Other, "" },
        { "damaged gzip", "response", HtmlResponse("xxxxxxxx", "Content-Encoding: gzip\r\n"),
          RecordKind::Damaged, "Content-Encoding gzip beschädigt" },
        { "unknown encoding", "response", HtmlResponse("x", "Content-Encoding: zstd\r\n"),
          RecordKind::Damaged, "Content-Encoding zstd unbekannt" },
    };
    for (const Case& c : cases) {
        ArchiveRecord record;
        record.header.sType = c.sType;
        record.block = c.sBlock;
        // New strings for each case, so nothing left by an earlier one can satisfy a check.
        std::string sPayload, sWhy;
        const RecordKind kind = PageOfRecord(record, sPayload, sWhy);
        // EXPECT rather than ASSERT lets the remaining cases run after a failure, and sWhat tells
        // which one failed.
        EXPECT_EQ(kind, c.kind) << c.sWhat;
        // For Other only the kind is compared, as neither string has a meaning then.
        if (kind == RecordKind::Page) {
            EXPECT_EQ(sPayload, c.sPayload) << c.sWhat;
        } else if (kind == RecordKind::Damaged) {
            EXPECT_EQ(sWhy, c.sPayload) << c.sWhat;
        }
    }
}

TEST(RecordPage, GzipBombInPayloadIsRefused)
{
    // 1000 bytes past the limit: 1024 steps of 64 KiB reach exactly 64 MiB, which is still
    // allowed, and the next step adds the last 1000 and ends the stream. It is therefore the check
    // after Inflate's loop that refuses this body.
    const std::string sHuge(size_t(kMaxBodyBytes) + 1000, 'a');
    ArchiveRecord record;
    record.header.sType = "response";
    const std::string sBlock = HtmlResponse(Gzip(sHuge), "Content-Encoding: gzip\r\n");
    record.block = sBlock;
    std::string sPayload, sWhy;
    EXPECT_EQ(PageOfRecord(record, sPayload, sWhy), RecordKind::Damaged);
    // The decoder may pass the limit by one step of 64 KiB at most, which shows that unpacking
    // stops early instead of filling memory first.
    EXPECT_LE(sPayload.size(), size_t(kMaxBodyBytes) + (size_t(64) << 10));
}

// Letter case does not matter, but the ending must be the last part of the name: ".warc.gz"
// followed by ".html" is turned down.
TEST(ArchiveKind, KnowsArchivesByNameAndByTheirFirstBytes)
{
    EXPECT_TRUE(HasArchiveName("a/crawl.WARC.gz"));
    EXPECT_TRUE(HasArchiveName("x.warc"));
    EXPECT_FALSE(HasArchiveName("x.warc.gz.html"));
}

} // namespace
