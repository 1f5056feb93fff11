// The faces of the file layer answer alike on the real disk and on the disk in memory, for the
// same user: the streamed writers, where paths lead, the facts a replacement keeps and the trusted
// walk of the settings file. What only the real disk can show (descriptors pinned against a swap,
// devices, pipes) is tested beside its implementation.

#include "platform/FileSystem.h"
#include "platform/MemoryDisk.h"
#include "tests/OtherUser.h"
#include "tests/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace platform;

namespace {

// A disk with a folder of this user's to work in.
class Site
{
public:
    virtual ~Site() = default;
    virtual FileSystem& Disk() = 0;
    virtual const std::string& Root() const = 0;
    std::string Path(const std::string& sName) const { return Root() + "/" + sName; }

    virtual void Folder(const std::string& sName) = 0;
    virtual void File(const std::string& sName, const std::string& sContent, uint32_t nMode = 0644)
        = 0;
    virtual void Link(const std::string& sName, const std::string& sText) = 0;
    // Gives the entry (a link itself) to another user; false when that cannot be done here.
    virtual bool GiveAway(const std::string& sName) = 0;

    // The content of the file sName, "<missing>" when there is none.
    std::string Content(const std::string& sName)
    {
        std::string sContent;
        int64_t nLength = 0;
        return Disk().ReadFile(Path(sName), 1 << 20, sContent, nLength).ok() ? sContent
                                                                             : "<missing>";
    }
    // The names in the folder sName (the root when empty), sorted: no temporary is left.
    std::vector<std::string> Names(const std::string& sName = {})
    {
        std::vector<std::string> names;
        std::unique_ptr<FolderReader> folder;
        EXPECT_TRUE(Disk().OpenFolder(sName.empty() ? Root() : Path(sName), folder).ok());
        if (folder)
            (void)folder->List([&](std::string_view s, FileKind, bool) { names.emplace_back(s); });
        std::sort(names.begin(), names.end());
        return names;
    }
};

class RealSite final : public Site
{
public:
    FileSystem& Disk() override { return RealFileSystem(); }
    const std::string& Root() const override { return mDir.Path(); }
    void Folder(const std::string& sName) override
    {
        std::filesystem::create_directories(Path(sName));
    }
    void File(const std::string& sName, const std::string& sContent, uint32_t nMode) override
    {
        mDir.Write(sName, sContent);
        ASSERT_EQ(::chmod(Path(sName).c_str(), nMode), 0);
    }
    void Link(const std::string& sName, const std::string& sText) override
    {
        ASSERT_EQ(::symlink(sText.c_str(), Path(sName).c_str()), 0);
    }
    bool GiveAway(const std::string& sName) override
    {
        return testing_support::NoOtherUser().empty()
            && testing_support::GiveToOtherUser(Path(sName));
    }

private:
    testing_support::TempDir mDir;
};

// The same user as the real disk's, in a home of its own.
class MemorySite final : public Site
{
public:
    MemorySite() : mDisk(::geteuid())
    {
        mDisk.AddFolder("/home", 0u);
        mDisk.AddFolder(mRoot, std::nullopt, 0700);
    }
    FileSystem& Disk() override { return mDisk; }
    const std::string& Root() const override { return mRoot; }
    void Folder(const std::string& sName) override
    {
        std::string sPath = mRoot;
        for (const auto& part : std::filesystem::path(sName)) {
            sPath += "/" + part.string();
            if (!mDisk.IsFolder(sPath))
                mDisk.AddFolder(sPath);
        }
    }
    void File(const std::string& sName, const std::string& sContent, uint32_t nMode) override
    {
        mDisk.AddFile(Path(sName), sContent, std::nullopt, nMode);
    }
    void Link(const std::string& sName, const std::string& sText) override
    {
        mDisk.AddLink(Path(sName), sText);
        mLinks[sName] = sText;
    }
    bool GiveAway(const std::string& sName) override
    {
        const auto facts = mDisk.FactsAt(Path(sName));
        if (!facts)
            return false;
        if (mDisk.IsLink(Path(sName))) {
            mDisk.AddLink(Path(sName), mLinks[sName], kOther);
        } else if (mDisk.IsFolder(Path(sName))) {
            mDisk.AddFolder(Path(sName), kOther, facts->nMode);
        } else {
            mDisk.AddFile(Path(sName), Content(sName), kOther, facts->nMode);
        }
        return true;
    }

private:
    static constexpr uint32_t kOther = 65534;

    MemoryDisk mDisk;
    std::string mRoot = "/home/user";
    std::map<std::string, std::string> mLinks; // the text of each link made, by its name
};

class DiskFaces : public ::testing::TestWithParam<bool>
{
protected:
    DiskFaces()
    {
        if (GetParam())
            mSite = std::make_unique<MemorySite>();
        else
            mSite = std::make_unique<RealSite>();
    }
    Site& S() { return *mSite; }
    FileSystem& D() { return mSite->Disk(); }

    std::unique_ptr<Site> mSite;
};

uint32_t ModeOf(FileSystem& disk, const std::string& sPath)
{
    return disk.FactsOf(sPath).nMode & 0777;
}

// A replacement changes nothing until it is committed, then puts its bytes in place of the old
// file with the old file's bits; a link in the file's place is replaced, not written through.
TEST_P(DiskFaces, AReplacementChangesTheFileOnlyWhenCommitted)
{
    S().File("r.txt", "old", 0600);
    std::unique_ptr<ReplacedFile> file;
    ASSERT_TRUE(D().OpenReplacement(S().Path("r.txt"), file).ok());
    ASSERT_TRUE(file->Write("n"));
    ASSERT_TRUE(file->Write("ew"));
    EXPECT_EQ(S().Content("r.txt"), "old");
    ASSERT_TRUE(file->Commit().ok());
    EXPECT_EQ(S().Content("r.txt"), "new");
    EXPECT_EQ(ModeOf(D(), S().Path("r.txt")), 0600u);

    ASSERT_TRUE(D().OpenReplacement(S().Path("r.txt"), file).ok());
    ASSERT_TRUE(file->Write("never in place"));
    file->Abandon();
    EXPECT_EQ(S().Content("r.txt"), "new");
    file.reset();
    EXPECT_EQ(S().Content("r.txt"), "new");

    S().File("target.txt", "keep");
    S().Link("link.txt", "target.txt");
    ASSERT_TRUE(D().OpenReplacement(S().Path("link.txt"), file).ok());
    ASSERT_TRUE(file->Write("report"));
    ASSERT_TRUE(file->Commit().ok());
    EXPECT_EQ(S().Content("target.txt"), "keep");
    EXPECT_EQ(D().EntryKindOf(S().Path("link.txt")), FileKind::Regular);
    EXPECT_EQ(S().Names(), (std::vector<std::string> { "link.txt", "r.txt", "target.txt" }));

    EXPECT_TRUE(D().OpenReplacement(S().Path("no/such/x.txt"), file).IsNotFound());
}

// The output a user names: a free name or a file is replaced whole at the end, a link of the
// user's stays a link and its file is replaced, and what is no file is refused with the reason.
TEST_P(DiskFaces, TheOutputReplacesFilesAndRefusesWhatIsNoFile)
{
    S().Folder("folder");
    S().File("old.txt", "old");
    S().File("target.txt", "old");
    S().Link("mine", "target.txt");
    S().Link("dangling", "nowhere.txt");
    const bool bTheirs = [&] {
        S().Link("theirs", "target.txt");
        return S().GiveAway("theirs");
    }();
    struct Case
    {
        const char* sName;
        const char* sReason; // empty: written
        const char* sWritten; // the file that then holds the output
    };
    const Case cases[] = {
        { "new.txt", "", "new.txt" },
        { "old.txt", "", "old.txt" },
        { "mine", "", "target.txt" },
        { "folder", "Is a directory", "" },
        { "dangling", "the link leads to nothing", "" },
        { "theirs", "a link of another user is not followed", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sName);
        if (std::string(c.sName) == "theirs" && !bTheirs)
            continue;
        std::unique_ptr<OutputStream> output;
        const Status st = D().OpenOutput(S().Path(c.sName), output);
        if (*c.sReason) {
            EXPECT_EQ(st.Reason(), c.sReason);
            continue;
        }
        ASSERT_TRUE(st.ok()) << st.ToString();
        ASSERT_TRUE(output->Write("report"));
        EXPECT_NE(S().Content(c.sWritten), "report");
        ASSERT_TRUE(output->Finish().ok());
        EXPECT_EQ(S().Content(c.sWritten), "report");
    }
    EXPECT_EQ(D().EntryKindOf(S().Path("mine")), FileKind::Other) << "the link stays a link";
    EXPECT_EQ(S().Content("nowhere.txt"), "<missing>");
}

// Files below an output folder: the folders between are made, no link below the root is
// followed, no path leaves the root, and a file whose content fails keeps its old one.
TEST_P(DiskFaces, AnOutputFolderMakesItsFoldersAndFollowsNoLinkBelowIt)
{
    S().Folder("victim");
    std::unique_ptr<OutputFolder> tree;
    ASSERT_TRUE(D().OpenOutputFolder(S().Path("out/reports"), tree).ok());
    ASSERT_TRUE(tree->Write("a/b/page.html.txt", "one").ok());
    ASSERT_TRUE(tree->Write("a/b/page.html.txt", "two").ok());
    EXPECT_EQ(S().Content("out/reports/a/b/page.html.txt"), "two");
    EXPECT_EQ(S().Names("out/reports/a/b"), std::vector<std::string> { "page.html.txt" });

    S().Link("out/reports/planted", S().Path("victim"));
    const Status st = tree->Write("planted/page.txt", "report");
    EXPECT_FALSE(st.ok());
    EXPECT_NE(st.ToString().find("out/reports/planted"), std::string::npos) << st.ToString();
    EXPECT_TRUE(S().Names("victim").empty());
    // A NUL byte would cut the name where the system reads it: "b.html" is another file.
    using namespace std::string_literals;
    for (const std::string& sRelative : { "../x.txt"s, "a/../../x.txt"s, "/x.txt"s, "a//x.txt"s,
                                          ""s, "b.html\0.txt"s, "a\0/b.txt"s })
        EXPECT_EQ(tree->Write(sRelative, "x").Reason(), "not a path below the output folder")
            << sRelative;
    EXPECT_EQ(S().Names("out/reports"), (std::vector<std::string> { "a", "planted" }));

    const Status failed = tree->WriteFrom("a/b/page.html.txt", [](ByteSink& sink) {
        (void)sink.Write("half");
        return false;
    });
    EXPECT_FALSE(failed.ok());
    EXPECT_EQ(S().Content("out/reports/a/b/page.html.txt"), "two");
    EXPECT_EQ(S().Names("out/reports/a/b"), std::vector<std::string> { "page.html.txt" });
}

// Several threads write below one output folder while others read, as the workers of a run do.
TEST_P(DiskFaces, AnOutputFolderTakesFilesFromSeveralThreads)
{
    S().File("page.html", "<a href=x>");
    std::unique_ptr<OutputFolder> tree;
    ASSERT_TRUE(D().OpenOutputFolder(S().Path("out"), tree).ok());
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 25; ++i) {
                const std::string sName = std::to_string(t) + "/" + std::to_string(i) + ".txt";
                EXPECT_TRUE(tree->Write(sName, sName).ok());
                EXPECT_EQ(S().Content("page.html"), "<a href=x>");
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < 4; ++t)
        EXPECT_EQ(S().Names("out/" + std::to_string(t)).size(), 25u);
    EXPECT_EQ(S().Content("out/3/24.txt"), "3/24.txt");
}

TEST_P(DiskFaces, ASpillFileGivesBackWhatWasAppended)
{
    std::unique_ptr<SpillFile> spill;
    ASSERT_TRUE(D().OpenSpillFile(spill).ok());
    ASSERT_TRUE(spill->Append(std::string(70000, 'x')).ok());
    ASSERT_TRUE(spill->Append("tail").ok());
    EXPECT_EQ(spill->Size(), 70004);
    std::string sRead(16, '\0');
    size_t nRead = 0;
    ASSERT_TRUE(spill->ReadAt(69998, sRead.data(), sRead.size(), nRead).ok());
    EXPECT_EQ(sRead.substr(0, nRead), "xxtail");
    ASSERT_TRUE(spill->ReadAt(70004, sRead.data(), sRead.size(), nRead).ok());
    EXPECT_EQ(nRead, 0u);
}

// A file read as a stream gives its bytes in order to the end; a folder opens and cannot be
// read; a missing file does not open.
TEST_P(DiskFaces, ASequentialFileIsReadToItsEnd)
{
    S().File("list.txt", "a.html\nb.html\n");
    S().Link("link.txt", "list.txt");
    std::unique_ptr<SequentialFile> file;
    ASSERT_TRUE(D().OpenSequential(S().Path("link.txt"), file).ok());
    std::string sRead;
    char buffer[5];
    size_t nRead = 0;
    do {
        ASSERT_TRUE(file->Read(buffer, sizeof buffer, nRead).ok());
        sRead.append(buffer, nRead);
    } while (nRead > 0);
    EXPECT_EQ(sRead, "a.html\nb.html\n");

    S().Folder("folder");
    ASSERT_TRUE(D().OpenSequential(S().Path("folder"), file).ok());
    EXPECT_EQ(file->Read(buffer, sizeof buffer, nRead).ToString(),
              "read '" + S().Path("folder") + "': Is a directory");
    EXPECT_EQ(D().OpenSequential(S().Path("none.txt"), file).ToString(),
              "open '" + S().Path("none.txt") + "': No such file or directory");
}

// Where a path really leads, the facts of an entry itself, and the trusted walk of a settings
// file that the user's link may keep elsewhere.
TEST_P(DiskFaces, PathsLeadWhereTheirLinksLead)
{
    S().Folder("sub/deeper");
    S().File("sub/page.html", "x", 0640);
    S().Link("deep", "sub/deeper");
    S().Link("to-page", "sub/page.html");
    S().Link("to-nothing", "sub/none.ini");
    const auto sPage = D().RealPathOf(S().Path("sub/page.html"));
    ASSERT_TRUE(sPage);
    EXPECT_EQ(D().RealPathOf(S().Path("deep/../page.html")), sPage);
    EXPECT_EQ(D().RealPathOf(S().Path("to-page")), sPage);
    EXPECT_EQ(D().RealPathOf(S().Path("sub/none.html")), std::nullopt);

    const PathFacts page = D().FactsOf(S().Path("sub/page.html"));
    EXPECT_EQ(page.kind, FileKind::Regular);
    EXPECT_TRUE(page.bOwnedByUser);
    EXPECT_EQ(page.nMode, 0640u);
    const PathFacts link = D().FactsOf(S().Path("to-page"));
    EXPECT_TRUE(link.bLink);
    EXPECT_EQ(link.kind, FileKind::Other);
    EXPECT_EQ(D().FactsOf(S().Path("none")).kind, FileKind::Missing);

    TrustedFile file;
    ASSERT_TRUE(D().FindTrustedFile(S().Path("to-page"), 8, file).ok());
    EXPECT_EQ(file.sPath, *sPage);
    EXPECT_EQ(file.nMode, 0640u);
    ASSERT_TRUE(D().FindTrustedFile(S().Path("to-nothing"), 8, file).ok());
    EXPECT_EQ(file.sPath, *D().RealPathOf(S().Path("sub")) + "/none.ini");
    EXPECT_EQ(file.nMode, std::nullopt);
    ASSERT_TRUE(D().FindTrustedFile(S().Path("sub/page.html"), 8, file).ok());
    EXPECT_EQ(file.sPath, S().Path("sub/page.html")) << "no link: the path as given";
    EXPECT_TRUE(D().FindTrustedFile(S().Path("gone/x.ini"), 8, file).IsNotFound());
    EXPECT_EQ(file.sPath, S().Path("gone/x.ini"));
    if (S().GiveAway("to-page")) {
        EXPECT_EQ(D().FindTrustedFile(S().Path("to-page"), 8, file).Reason(),
                  "a link of another user is not followed");
    }
}

// ReplaceFile on either disk keeps the bits of the file it replaces, and its owner where the
// user may give it; a file of another user's that would become the user's is left alone.
TEST_P(DiskFaces, ReplaceFileKeepsTheBitsAndTheOwner)
{
    S().File("log.txt", "old", 0600);
    ASSERT_TRUE(ReplaceFile(D(), S().Path("log.txt"), "new").ok());
    EXPECT_EQ(S().Content("log.txt"), "new");
    EXPECT_EQ(ModeOf(D(), S().Path("log.txt")), 0600u);
    if (!S().GiveAway("log.txt"))
        GTEST_SKIP() << "no other user here";
    const uint32_t nOwner = D().FactsOf(S().Path("log.txt")).nOwner;
    const Status st = ReplaceFile(D(), S().Path("log.txt"), "by root");
    if (D().CanGiveFilesAway()) {
        ASSERT_TRUE(st.ok()) << st.ToString();
        EXPECT_EQ(D().FactsOf(S().Path("log.txt")).nOwner, nOwner);
        EXPECT_EQ(S().Content("log.txt"), "by root");
    } else {
        EXPECT_EQ(st.Reason(), "the file belongs to another user and would become this user's");
        EXPECT_EQ(S().Content("log.txt"), "new");
    }
}

INSTANTIATE_TEST_SUITE_P(Disks, DiskFaces, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Memory" : "Real"; });

} // namespace
