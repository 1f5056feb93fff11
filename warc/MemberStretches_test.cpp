/*
 * Checks that a gzip archive can be cut at member starts and read in parts with the same result as
 * in one go. The first test looks for a single member start among bytes that resemble one. The
 * second cuts a file of many members, reads it whole and then stretch by stretch through the real
 * reader, and compares the lines. All reads of the second test share one seekable file in memory,
 * so each has to seek to its own start first.
 */
#include "warc/ArchiveReader.h"
#include "warc/MemberStretches.h"
#include "warc/WarcTestData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace warc;
using warc_test::Gzip;
using warc_test::Record;

namespace {

// A regular file in memory: it has a length and seeks.
class SeekFile final : public platform::SequentialFile
{
public:
    explicit SeekFile(std::string sBytes) : mBytes(std::move(sBytes)) { }
    platform::Status Read(char* p, size_t nMax, size_t& nRead) override
    {
        nRead = std::min(nMax, mBytes.size() - mPos);
        std::copy_n(mBytes.data() + mPos, nRead, p);
        mPos += nRead;
        return platform::Status::Ok();
    }
    int64_t Length() override { return static_cast<int64_t>(mBytes.size()); }
    bool SeekTo(int64_t nOffset) override
    {
        // A place past the end is held at the end, where Read gives 0 bytes; otherwise the
        // subtraction in Read would wrap.
        mPos = std::min(static_cast<size_t>(nOffset), mBytes.size());
        return true;
    }

private:
    std::string mBytes;
    size_t mPos = 0;
};

// The number stands in both the address and the block, so no two members are alike and a lost,
// doubled or swapped record shows in the comparison.
std::string Member(int n)
{
    return Gzip(Record("response", "http://h/" + std::to_string(n), "block " + std::to_string(n)));
}

TEST(FindMemberStart, FindsOnlyMembersThatInflateToARecord)
{
    const std::string sMember = Member(1);
    // Passes the check of the three magic bytes and is turned down only when it is inflated.
    // sOther gets one step further: it inflates well, but not to a version line.
    const std::string sNoMember = "\x1f\x8b\x08 not deflate";
    const std::string sOther = Gzip("<html>not a record</html>");
    const std::string sJunk(100, 'x');
    // A member that begins just before the end of the first piece read.
    const std::string sLongJunk((size_t(64) << 10) - 10, 'x');
    struct Case
    {
        const char* sWhat;
        std::string sFile;
        int64_t nFrom, nLimit, nExpected;
    };
    // The first true member begins after 100 bytes of junk, the 15 bytes of sNoMember and all of
    // sOther.
    const int64_t nAfter = static_cast<int64_t>(sJunk.size() + sNoMember.size() + sOther.size());
    // The limit is exclusive and bounds only where a member begins. With the limit at nAfter, the
    // member there is not found; with limit 101, the one at 100 is, though its bytes run on past
    // the limit. The member cut to 12 bytes keeps hardly more than its gzip header, too little to
    // inflate to a version line.
    const Case cases[] = {
        { "past magic without deflate and a member of no record",
          sJunk + sNoMember + sOther + sMember + sMember, 0, 1 << 20, nAfter },
        { "the limit before it", sJunk + sNoMember + sOther + sMember, 0, nAfter, -1 },
        { "a member begun at the limit's last byte", sJunk + sMember, 0, 101, 100 },
        { "at the place looked from", sJunk + sMember, 100, 1 << 20, 100 },
        { "none to the end", sJunk + sOther + sNoMember, 0, 1 << 20, -1 },
        { "across the pieces read", sLongJunk + sMember, 0, 1 << 20,
          static_cast<int64_t>(sLongJunk.size()) },
        { "cut short at the end", sJunk + sMember.substr(0, 12), 0, 1 << 20, -1 },
    };
    for (const Case& c : cases) {
        SeekFile file(c.sFile);
        EXPECT_EQ(FindMemberStart(file, c.nFrom, c.nLimit), c.nExpected) << c.sWhat;
    }
}

// A stretch begins at a member's start; a reader begun there names the records as one begun at
// the file's start does, with where their members end, and stops at the stretch's end.
TEST(StretchStarts, BeginAtMembersAndReadAsTheWholeFile)
{
    std::string sFile;
    // Filled in file order and so sorted, which the binary_search below needs.
    std::vector<int64_t> memberStarts;
    for (int i = 0; i < 200; ++i) {
        memberStarts.push_back(static_cast<int64_t>(sFile.size()));
        sFile += Member(i);
    }
    // A member of two records.
    memberStarts.push_back(static_cast<int64_t>(sFile.size()));
    sFile += Gzip(Record("response", "http://h/a", "a") + Record("response", "http://h/b", "b"));
    const int64_t nLength = static_cast<int64_t>(sFile.size());
    SeekFile file(sFile);
    // A fifth of the length gives four probes, or a fifth one just before the end when the
    // division leaves a remainder: 1003 bytes are probed at 200, 400, 600, 800 and 1000. Together
    // with the start at 0, at least four stretches must come out.
    const std::vector<int64_t> starts = StretchStarts(file, nLength, nLength / 5);
    ASSERT_GE(starts.size(), 4u);
    EXPECT_EQ(starts.front(), 0);
    EXPECT_TRUE(std::is_sorted(starts.begin(), starts.end()));
    for (int64_t nStart : starts)
        EXPECT_TRUE(std::binary_search(memberStarts.begin(), memberStarts.end(), nStart)) << nStart;

    auto read = [&](int64_t nFrom, int64_t nTo) {
        std::vector<std::string> lines;
        // StretchFile reads on from where the shared file stands, and the call before left it
        // elsewhere.
        EXPECT_TRUE(file.SeekTo(nFrom));
        StretchFile stretch(file, nFrom, nTo);
        // Given nFrom as its start, the reader names offsets in the whole file, so lines from
        // different stretches can be compared with those of the full read.
        ArchiveReader reader(stretch, nFrom, true);
        ArchiveRecord record;
        ArchiveProblem problem;
        platform::Status status;
        // Stops at a problem as well as at the end; a problem therefore shows as missing lines.
        while (reader.Read(record, problem, status) == ArchiveReader::Result::Record)
            lines.push_back(record.header.sUri + "@" + std::to_string(record.nOffset) + "+"
                            + std::to_string(record.nLength) + ">"
                            + std::to_string(record.nMemberEnd));
        return lines;
    };
    const std::vector<std::string> whole = read(0, nLength);
    // The 200 members of one record and the two records of the last member.
    ASSERT_EQ(whole.size(), 202u);
    EXPECT_EQ(whole[0],
              "http://h/0@0+" + std::to_string(memberStarts[1]) + ">"
                  + std::to_string(memberStarts[1]));
    // Of the member of two records, the first does not end it, the second does.
    EXPECT_EQ(whole[200].substr(whole[200].size() - 3), ">-1");
    EXPECT_EQ(whole[201].substr(whole[201].find('>')), ">" + std::to_string(nLength));
    std::vector<std::string> pieces;
    // Each stretch ends where the next begins, and the last one at the file's end, so every byte
    // is read exactly once.
    for (size_t k = 0; k < starts.size(); ++k) {
        const std::vector<std::string> lines
            = read(starts[k], k + 1 < starts.size() ? starts[k + 1] : nLength);
        pieces.insert(pieces.end(), lines.begin(), lines.end());
    }
    // Equal in order and number: no record is lost, repeated or cut where two stretches meet.
    EXPECT_EQ(pieces, whole);
}

} // namespace
