/*
 * Checks the reader by turning everything it gives into text lines and comparing them with the
 * lines expected. An archive is built as a string from shared records, wrapped in gzip where the
 * case wants it, and served by an in-memory file that hands out a bounded number of bytes at a
 * time. ReadAll drives one reader over that file until the end or a failure, keeping records and
 * problems in the order they come. At builds the expected record lines in the same format, so
 * offset, length and block are compared at once. The tests cover sound archives, damaged ones, and
 * records or headers past the size bounds.
 */
#include "warc/ArchiveReader.h"
#include "warc/WarcTestData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace warc;
using warc_test::Gzip;
using warc_test::Record;

namespace {

// A file read in pieces of a few bytes, so that records and members cross the reads.
class PieceFile final : public platform::SequentialFile
{
public:
    PieceFile(std::string sBytes, size_t nPiece) : mBytes(std::move(sBytes)), mPiece(nPiece) { }
    platform::Status Read(char* p, size_t nMax, size_t& nRead) override
    {
        // Once all bytes are given, this is 0 with an Ok status, which is how a file tells its
        // end. A piece size of 0 would therefore look like an empty file.
        nRead = std::min({ nMax, mPiece, mBytes.size() - mPos });
        std::copy_n(mBytes.data() + mPos, nRead, p);
        mPos += nRead;
        return platform::Status::Ok();
    }

private:
    std::string mBytes;
    size_t mPiece;
    // Never passes mBytes.size(), since each read is capped by what is left; the unsigned
    // subtraction in Read relies on that.
    size_t mPos = 0;
};

// What the reader gives, one line each: "uri@offset+length" for a record, "!offset what" for a
// problem.
std::vector<std::string> ReadAll(const std::string& sFile, size_t nPiece = 7)
{
    // With the default of 7 bytes, the first read ends inside both a 10-byte gzip header and the 8
    // characters of "WARC/1.0", so even the first look at the file has to be put together from two
    // reads.
    PieceFile file(sFile, nPiece);
    ArchiveReader reader(file);
    std::vector<std::string> lines;
    ArchiveRecord record;
    ArchiveProblem problem;
    platform::Status status;
    for (;;) {
        const ArchiveReader::Result r = reader.Read(record, problem, status);
        if (r == ArchiveReader::Result::End)
            break;
        // A failure ends the loop, while a problem does not: the reader goes on after a problem,
        // and the tests check what it finds next.
        if (r == ArchiveReader::Result::Failed) {
            lines.push_back("failed");
            break;
        }
        // The block is copied into the line at once, because the view in the record is valid only
        // until the next Read.
        if (r == ArchiveReader::Result::Problem)
            lines.push_back("!" + std::to_string(problem.nOffset) + " " + problem.sWhat);
        else
            lines.push_back(record.header.sUri + "@" + std::to_string(record.nOffset) + "+"
                            + std::to_string(record.nLength) + " " + std::string(record.block));
    }
    return lines;
}

// The blocks hold 3, 0 and 2 bytes. The empty one checks that a record without a block is still
// given, and that the record after it is found at the right place.
const std::string kA = Record("response", "http://a/", "AAA");
const std::string kB = Record("request", "http://b/", "");
const std::string kC = Record("response", "http://c/", "CC");

std::string At(const std::string& sUri, size_t nOffset, size_t nLength, const std::string& sBlock)
{
    return sUri + "@" + std::to_string(nOffset) + "+" + std::to_string(nLength) + " " + sBlock;
}

TEST(ArchiveReader, ReadsPlainAndGzipArchivesWithTheRecordsPlaces)
{
    const std::string gA = Gzip(kA), gB = Gzip(kB), gC = Gzip(kC);
    struct Case
    {
        const char* sWhat;
        std::string sFile;
        std::vector<std::string> expected;
    };
    // The same three records are packed in three ways, and only the places differ. In the plain
    // file and with a member per record, the offsets add up over the sizes before them; inside one
    // member, each record has the member's offset 0 and its own inflated length. An empty file
    // gives neither a record nor a problem.
    const std::vector<Case> cases = {
        { "plain",
          kA + kB + kC,
          { At("http://a/", 0, kA.size(), "AAA"), At("http://b/", kA.size(), kB.size(), ""),
            At("http://c/", kA.size() + kB.size(), kC.size(), "CC") } },
        { "a member per record",
          gA + gB + gC,
          { At("http://a/", 0, gA.size(), "AAA"), At("http://b/", gA.size(), gB.size(), ""),
            At("http://c/", gA.size() + gB.size(), gC.size(), "CC") } },
        // One member for the whole file: each record's place in the inflated bytes.
        { "whole file",
          Gzip(kA + kB + kC),
          { At("http://a/", 0, kA.size(), "AAA"), At("http://b/", 0, kB.size(), ""),
            At("http://c/", 0, kC.size(), "CC") } },
        { "empty", "", {} },
    };
    // Pieces of one byte put a read's end between any two bytes of the file, while 1 MiB gives
    // each of these small files in a single read; the result may not depend on it.
    for (const Case& c : cases)
        for (size_t nPiece : { size_t(1), size_t(7), size_t(1) << 20 })
            EXPECT_EQ(ReadAll(c.sFile, nPiece), c.expected)
                << c.sWhat << " in pieces of " << nPiece;
}

TEST(ArchiveReader, NamesDamageWithItsOffsetAndGoesOn)
{
    const std::string gA = Gzip(kA), gB = Gzip(kB), gC = Gzip(kC);
    std::string gBroken = gB;
    // Leaves the first 10 bytes (a gzip header without optional fields) and the 8-byte trailer as
    // they were, so the member still looks like gzip and fails only when inflated: a first data
    // byte of 0xff names block type 3, which deflate reserves.
    for (size_t i = 10; i < gBroken.size() - 8; ++i)
        gBroken[i] = static_cast<char>(0xff);
    // Overwriting in place keeps the member's size, so the third member still begins after
    // gA.size() + gB.size() bytes.
    const size_t nC = gA.size() + gB.size();
    struct Case
    {
        const char* sWhat;
        std::string sFile;
        std::vector<std::string> expected;
    };
    // Damage is named at the start of the member or record it spoils, not at the byte where it was
    // noticed. Where a sound record follows, it must be found with its true offset: after "junk
    // junk" that is 9 bytes further on, and after the header without a length it is 33, the size
    // of that header with its empty line.
    const std::vector<Case> cases = {
        { "member cut short",
          gA + gB.substr(0, gB.size() / 2),
          { At("http://a/", 0, gA.size(), "AAA"),
            "!" + std::to_string(gA.size()) + " WARC-Satz abgeschnitten" } },
        { "damaged member",
          gA + gBroken + gC,
          { At("http://a/", 0, gA.size(), "AAA"),
            "!" + std::to_string(gA.size()) + " gzip-Block beschädigt",
            At("http://c/", nC, gC.size(), "CC") } },
        { "a member that holds no record",
          gA + Gzip("hello") + gC,
          { At("http://a/", 0, gA.size(), "AAA"),
            "!" + std::to_string(gA.size()) + " kein WARC-Satz",
            At("http://c/", gA.size() + Gzip("hello").size(), gC.size(), "CC") } },
        { "plain cut short",
          kA + kB.substr(0, 30),
          { At("http://a/", 0, kA.size(), "AAA"),
            "!" + std::to_string(kA.size()) + " WARC-Satz abgeschnitten" } },
        { "plain block cut short",
          kA + kC.substr(0, kC.size() - 7),
          { At("http://a/", 0, kA.size(), "AAA"),
            "!" + std::to_string(kA.size()) + " WARC-Satz abgeschnitten" } },
        { "bytes between plain records",
          kA + "junk junk" + kC,
          { At("http://a/", 0, kA.size(), "AAA"),
            "!" + std::to_string(kA.size()) + " kein WARC-Satz",
            At("http://c/", kA.size() + 9, kC.size(), "CC") } },
        { "no Content-Length",
          "WARC/1.0\r\nWARC-Type: response\r\n\r\n" + kC,
          { "!0 WARC-Kopf ohne gültige Content-Length", At("http://c/", 33, kC.size(), "CC") } },
        // Version lines over and over, with no header's end, and a header without a length
        // that names versions: each named once, and the record after them found.
        { "version lines without an end",
          [] {
              // The 20000 lines of 10 bytes and the last line's 24 make 200024 bytes, below the 1
              // MiB a header may take. The whole run is thus one header up to its only empty line,
              // and the problem is the missing length rather than the size.
              std::string s;
              for (int i = 0; i < 20000; ++i)
                  s += "WARC/1.0\r\n";
              return s + "X: WARC/1.0 WARC/1.0\r\n\r\n" + kC;
          }(),
          { "!0 WARC-Kopf ohne gültige Content-Length",
            At("http://c/", 20000 * 10 + 24, kC.size(), "CC") } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadAll(c.sFile), c.expected) << c.sWhat;
}

// A small member may not take more than a record's bound of memory or time: one that claims
// or inflates past 64 MiB is refused, and so is a header past 1 MiB.
TEST(ArchiveReader, RefusesRecordsAndHeadersPastTheirBounds)
{
    const std::string gC = Gzip(kC);
    // The block alone is 10 bytes past the bound, whatever the header adds. Zeros compress so well
    // that its gzip member stays small.
    const std::string sHuge(size_t(kMaxRecordBytes) + 10, '\0');
    const std::string gBomb = Gzip(Record("response", "http://bomb/", sHuge));
    // The case means something only if the member is small in the file and large when inflated.
    ASSERT_LT(gBomb.size(), size_t(1) << 20);
    // Reads of 1 MiB keep this test quick: in pieces of 7 bytes, the plain record of over 64 MiB
    // below would take more than nine million reads.
    EXPECT_EQ(ReadAll(gBomb + gC, 1 << 20),
              (std::vector<std::string> { "!0 WARC-Satz größer als 64 MiB, übergangen",
                                          At("http://c/", gBomb.size(), gC.size(), "CC") }));
    // A plain record past the bound is passed over by its length.
    const std::string sBig = Record("resource", "http://big/", sHuge);
    EXPECT_EQ(ReadAll(sBig + kC, 1 << 20),
              (std::vector<std::string> { "!0 WARC-Satz größer als 64 MiB, übergangen",
                                          At("http://c/", sBig.size(), kC.size(), "CC") }));
    // The filler's value alone is as long as a whole header may be, so the field names and line
    // ends push the header past the bound.
    const std::string sLongHeader
        = "WARC/1.0\r\nX-Filler: " + std::string(size_t(kMaxHeaderBytes), 'x') + "\r\n\r\n";
    const std::string gLong = Gzip(sLongHeader);
    EXPECT_EQ(ReadAll(gLong + gC, 1 << 20),
              (std::vector<std::string> { "!0 WARC-Kopf länger als 1 MiB",
                                          At("http://c/", gLong.size(), gC.size(), "CC") }));
}

} // namespace
