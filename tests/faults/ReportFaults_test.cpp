// Faults while the report is written: the program folder read-only, the disk full or a write
// failing, temporaries left by runs that died. The old report stays whole, nothing is opened,
// the caller learns why, and the next run works.

#include "platform/FaultyFileSystem.h"
#include "platform/OutputFile.h"
#include "platform/ProgramInfo.h"
#include "platform/TrustedPath.h"
#include "tests/OtherUser.h"
#include "tests/ScopedEnv.h"
#include "tests/faults/FaultFixture.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <optional>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace faults {
namespace {

using Op = platform::FaultyFileSystem::Op;

using testing_support::ScopedEnv;

TEST_F(FaultTest, ReadOnlyProgramFolderHandsOverToTheUserFolder)
{
    ScopedEnv xdg("XDG_DATA_HOME", mFolder.Path());
    const std::string sExe = platform::ExecutableFolder();
    const bool bHadReport = std::filesystem::exists(sExe + "/log.txt");
    mDisk.FailOn(Op::IsWritableDirectory, sExe);

    const std::string sFolder = platform::ProgramFolder(mDisk);
    ASSERT_EQ(sFolder, mFolder.Path() + "/Linzor");
    mAnalysis.InitReportPath(sFolder);
    const std::string sPage = mFolder.Write("page.html", "<img src=\"bild.png\">");
    mAnalysis.InFile(sPage);
    const AnalysisResult result = mAnalysis.AnalyzeFile();
    ASSERT_TRUE(result.ok()) << result.status.ToString();

    std::string sReport = testing_support::ReadAll(sFolder + "/log.txt");
    EXPECT_EQ(sReport.rfind(Head(sPage), 0), 0u) << sReport;
    EXPECT_NE(sReport.find("1x bild.png"), std::string::npos);
    EXPECT_EQ(mHost.mCalls,
              (std::vector<std::string> { "busy", "open " + sFolder + "/log.txt", "idle" }));
    EXPECT_EQ(std::filesystem::exists(sExe + "/log.txt"), bHadReport);
}

TEST_F(FaultTest, NoFolderAtAllIsSaidNotGuessed)
{
    // Neither the program's folder nor the per-user one can be had: the caller gets no folder,
    // rather than one that would put the report into "/".
    ScopedEnv xdg("XDG_DATA_HOME", mFolder.Path());
    platform::FaultyFileSystem faulty;
    faulty.FailOn(Op::IsWritableDirectory);
    platform::FaultyFileSystem noCreate(static_cast<platform::FileSystem&>(faulty));
    noCreate.FailOn(Op::CreateDirectories);
    EXPECT_EQ(platform::ProgramFolder(noCreate), "");
}

// With XDG_DATA_HOME in a shared folder, another user could make "Linzor" a link to a folder of
// the victim's (whose log.txt was then overwritten) or a folder of their own (in which the victim
// then wrote). The per-user folder is used only when it is the user's own; otherwise the caller
// learns why, and nothing is written there.
TEST_F(FaultTest, PerUserFolderIsUsedOnlyWhenItIsTheUsersOwn)
{
    enum class Setup { None, Folder, Link, File };
    struct Case
    {
        const char* sName;
        Setup setup;
        mode_t folderMode; // of "Linzor" when it is made here
        mode_t dataMode; // of the folder holding it (XDG_DATA_HOME)
        bool bOtherOwner; // "Linzor" (or, with Setup::None, XDG_DATA_HOME) belongs to nobody
        const char* sRefusal; // empty: used
    };
    const Case cases[] = {
        { "missing: made for the user alone", Setup::None, 0, 0755, false, "" },
        { "own folder 0700", Setup::Folder, 0700, 0755, false, "" },
        { "own folder 0755", Setup::Folder, 0755, 0755, false, "" },
        // Unless the group is the user's private group (root's is), which is the user alone.
        { "own folder writable by the group", Setup::Folder, 0770, 0755, false,
          platform::IsPrivateGroup(::getegid()) ? "" : "others may write" },
        { "own folder writable by all", Setup::Folder, 0777, 0755, false, "others may write" },
        { "a link to a folder of the user's", Setup::Link, 0700, 0755, false, "symbolic link" },
        { "a file in its place", Setup::File, 0600, 0755, false, "Not a directory" },
        { "another user's folder", Setup::Folder, 0755, 0755, true, "another user" },
        { "in a folder all may write to: not made", Setup::None, 0, 0777, false,
          "others may write to the folder it would be in" },
        { "in a sticky folder all may write to", Setup::None, 0, 01777, false, "" },
        { "in another user's folder: not made", Setup::None, 0, 0755, true,
          "the folder it would be in belongs to another user" },
    };
    const bool bRoot = ::geteuid() == 0;
    const std::string sExe = platform::ExecutableFolder();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sName);
        if (c.bOtherOwner && !bRoot) {
            std::fprintf(stderr, "skipped \"%s\": a file of another user needs root\n", c.sName);
            continue;
        }
        testing_support::TempDir base;
        const std::string sData = base.File("data");
        const std::string sLinzor = sData + "/Linzor";
        const std::string sVictim = base.File("victim");
        std::filesystem::create_directory(sData);
        std::filesystem::create_directory(sVictim);
        base.Write("victim/log.txt", "the victim's own file");
        switch (c.setup) {
        case Setup::None:
            break;
        case Setup::Folder:
            std::filesystem::create_directory(sLinzor);
            break;
        case Setup::Link:
            std::filesystem::create_directory_symlink(sVictim, sLinzor);
            break;
        case Setup::File:
            base.Write("data/Linzor", "not a folder");
            break;
        }
        if (c.setup == Setup::Folder || c.setup == Setup::File)
            ASSERT_EQ(::chmod(sLinzor.c_str(), c.folderMode), 0);
        if (c.bOtherOwner)
            ASSERT_EQ(
                ::lchown(c.setup == Setup::None ? sData.c_str() : sLinzor.c_str(), 65534, 65534),
                0);
        ASSERT_EQ(::chmod(sData.c_str(), c.dataMode), 0);
        ScopedEnv xdg("XDG_DATA_HOME", sData);
        platform::FaultyFileSystem faulty;
        faulty.FailOn(Op::IsWritableDirectory, sExe);

        std::string sFolder = "<unset>";
        const platform::Status status = platform::FindProgramFolder(faulty, sFolder);
        if (*c.sRefusal == '\0') {
            ASSERT_TRUE(status.ok()) << status.ToString();
            EXPECT_EQ(sFolder, sLinzor);
            if (c.setup == Setup::None) {
                struct stat st;
                ASSERT_EQ(::lstat(sLinzor.c_str(), &st), 0);
                EXPECT_EQ(st.st_mode & 07777, 0700u);
            }
            continue;
        }
        EXPECT_FALSE(status.ok());
        EXPECT_EQ(sFolder, "");
        EXPECT_EQ(status.Path(), sLinzor);
        EXPECT_NE(status.Reason().find(c.sRefusal), std::string::npos) << status.ToString();
        EXPECT_EQ(testing_support::ReadAll(sVictim + "/log.txt"), "the victim's own file");
        EXPECT_EQ(base.Names(), (std::vector<std::string> { "data", "victim" }));
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(sVictim), {}), 1);
    }
}

// A first start under an odd umask: every base folder made on the way to the per-user folder is
// the user's alone (0700). Under umask 002 the data folder's parent used to be made 0775 and the
// data folder then refused; under umask 000 ~/.local and ~/.local/share were left open to all.
TEST_F(FaultTest, BaseFoldersAreMadeForTheUserAloneUnderAnyUmask)
{
    const std::string sExe = platform::ExecutableFolder();
    for (mode_t nUmask : { 002, 000, 077 }) {
        SCOPED_TRACE(nUmask);
        testing_support::TempDir home;
        ScopedEnv xdg("XDG_DATA_HOME", nullptr);
        ScopedEnv envHome("HOME", home.Path());
        platform::FaultyFileSystem faulty;
        faulty.FailOn(Op::IsWritableDirectory, sExe);
        const mode_t nOld = ::umask(nUmask);
        std::string sFolder;
        const platform::Status status = platform::FindProgramFolder(faulty, sFolder);
        ::umask(nOld);
        ASSERT_TRUE(status.ok()) << status.ToString();
        EXPECT_EQ(sFolder, home.Path() + "/.local/share/Linzor");
        for (const char* s : { "/.local", "/.local/share", "/.local/share/Linzor" }) {
            struct stat st;
            ASSERT_EQ(::lstat((home.Path() + s).c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, 0700u) << s;
        }
    }
}

// Root with another user's HOME (sudo -E): nothing is made in that home, and no folder of the
// user's there is used; a relative HOME is no home at all, the password database's is taken.
TEST_F(FaultTest, AnotherUsersHomeIsNeverUsedAndARelativeHomeIsIgnored)
{
    {
        ScopedEnv xdg("XDG_DATA_HOME", nullptr);
        ScopedEnv envHome("HOME", "relative/home");
        const passwd* pw = ::getpwuid(::geteuid());
        ASSERT_NE(pw, nullptr);
        EXPECT_EQ(platform::UserDataFolder(), std::string(pw->pw_dir) + "/.local/share/Linzor");
    }
    if (const std::string sWhy = testing_support::NoOtherUser(); !sWhy.empty())
        GTEST_SKIP() << sWhy;
    const std::string sExe = platform::ExecutableFolder();
    for (const char* sExisting : { "", "/.local", "/.local/share", "/.local/share/Linzor" }) {
        SCOPED_TRACE(sExisting);
        testing_support::TempDir home;
        if (*sExisting)
            std::filesystem::create_directories(home.Path() + sExisting);
        for (const auto& e : std::filesystem::recursive_directory_iterator(home.Path()))
            ASSERT_TRUE(testing_support::GiveToOtherUser(e.path().string()));
        ASSERT_TRUE(testing_support::GiveToOtherUser(home.Path()));
        ScopedEnv xdg("XDG_DATA_HOME", nullptr);
        ScopedEnv envHome("HOME", home.Path());
        platform::FaultyFileSystem faulty;
        faulty.FailOn(Op::IsWritableDirectory, sExe);
        std::string sFolder;
        const platform::Status status = platform::FindProgramFolder(faulty, sFolder);
        EXPECT_FALSE(status.ok());
        EXPECT_EQ(sFolder, "");
        EXPECT_NE(status.Reason().find("another user"), std::string::npos) << status.ToString();
        for (const auto& e : std::filesystem::recursive_directory_iterator(home.Path())) {
            struct stat st;
            ASSERT_EQ(::lstat(e.path().c_str(), &st), 0);
            EXPECT_EQ(st.st_uid, testing_support::OtherUser()) << e.path() << " made by root";
        }
    }
}

struct WriteFault
{
    const char* sName;
    Op op;
    int nSkip;
};

class ReportWriteFault : public FaultTest, public ::testing::WithParamInterface<WriteFault>
{
};

TEST_P(ReportWriteFault, KeepsTheOldReportAndSaysWhy)
{
    const WriteFault& fault = GetParam();
    const std::string sOld = "the report of the last run";
    mFolder.Write("log.txt", sOld);
    const std::string sPage = mFolder.Write("page.html", "<a href=\"a.html\">");
    mAnalysis.InFile(sPage);
    {
        mDisk.FailOn(fault.op, "log.txt", fault.nSkip);
        const AnalysisResult result = mAnalysis.AnalyzeFile();
        mDisk.FailOn(Op::None);
        // The window tells report faults from input faults by the step.
        ASSERT_EQ(result.failed, AnalysisResult::Step::WriteReport);
        EXPECT_NE(result.status.Path(), mAnalysis.InFile());
        EXPECT_NE(result.status.ToString().find("injected failure"), std::string::npos)
            << result.status.ToString();
    }
    EXPECT_EQ(testing_support::ReadAll(LogFile()), sOld);
    EXPECT_EQ(mHost.mCalls, (std::vector<std::string> { "busy", "idle" }));
    EXPECT_EQ(Names(), (std::vector<std::string> { "log.txt", "page.html" }));
    ExpectNextRunWorks();
}

INSTANTIATE_TEST_SUITE_P(
    Faults, ReportWriteFault,
    ::testing::Values(WriteFault { "DiskFullWhileWriting", Op::WriteNewFile, 0 },
                      WriteFault { "RenameOverTheOldReportFails", Op::Rename, 0 }),
    [](const auto& info) { return std::string(info.param.sName); });

TEST_F(FaultTest, NoOldReportAndAFailedWriteLeavesNoFile)
{
    const std::string sPage = mFolder.Write("page.html", "");
    mAnalysis.InFile(sPage);
    mDisk.FailOn(Op::WriteNewFile, "log.txt");
    EXPECT_FALSE(mAnalysis.AnalyzeFile().ok());
    mDisk.FailOn(Op::None);
    EXPECT_EQ(Names(), (std::vector<std::string> { "page.html" }));
    ExpectNextRunWorks();
}

// A process that holds an advisory lock on a file it made, as a writer does while it writes.
class LockHolder
{
public:
    explicit LockHolder(const std::string& sPath)
    {
        int ready[2];
        if (::pipe(ready) != 0)
            std::abort();
        mPid = ::fork();
        if (mPid == 0) {
            int fd = ::open(sPath.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
            if (fd < 0 || ::flock(fd, LOCK_EX) != 0 || ::write(fd, "half", 4) != 4)
                ::_exit(1);
            (void)!::write(ready[1], "1", 1);
            for (;;)
                ::pause();
        }
        ::close(ready[1]);
        char c = 0;
        mReady = ::read(ready[0], &c, 1) == 1;
        ::close(ready[0]);
    }
    ~LockHolder() { Kill(); }
    bool Ready() const { return mReady; }
    // Ends the holder as kill -9 does: no cleanup of its own.
    void Kill()
    {
        if (mPid > 0) {
            ::kill(mPid, SIGKILL);
            ::waitpid(mPid, nullptr, 0);
            mPid = -1;
        }
    }

private:
    pid_t mPid = -1;
    bool mReady = false;
};

void MakeOld(const std::string& sPath)
{
    const timeval anHourAgo[2] = { { ::time(nullptr) - 3600, 0 }, { ::time(nullptr) - 3600, 0 } };
    ASSERT_EQ(::lutimes(sPath.c_str(), anHourAgo), 0) << sPath;
}

// A run killed while it wrote (or a crash, or a container restarted with the same process
// numbers) left its temporary beside the report. A later run removes it, and only it: never a
// temporary whose writer still holds its lock, one that may just have been made, one of another
// user, a link, or anything that is not named like the report's own temporaries.
TEST_F(FaultTest, LeftoverTemporariesOfDeadRunsAreRemovedOthersKept)
{
    struct Case
    {
        const char* sName;
        std::string sFile; // in the program folder
        bool bRemoved;
    };
    const std::vector<Case> cases = {
        { "dead writer's, an hour old", ".log.txt.tmp-deadDEAD0123", true },
        { "killed writer's, an hour old", ".log.txt.tmp-killedKILLED", true },
        { "live writer's, holding its lock, an hour old", ".log.txt.tmp-liveLIVE0123", false },
        { "younger than a minute", ".log.txt.tmp-youngYOUNG12", false },
        { "another user's", ".log.txt.tmp-otherOTHER12", false },
        { "a link under such a name", ".log.txt.tmp-linkLINK0123", false },
        { "another file's temporary", ".Linzor.ini.tmp-deadDEAD0123", false },
        { "the old numbered form", ".log.txt.tmp-123-4", false },
        { "a random part one longer", ".log.txt.tmp-deadDEAD01234", false },
    };
    const bool bRoot = ::geteuid() == 0;
    std::vector<std::unique_ptr<LockHolder>> holders;
    const std::string sLinkTarget = mFolder.Write("target.txt", "keep");
    for (const Case& c : cases) {
        const std::string sPath = mFolder.File(c.sFile);
        const std::string sKind = c.sName;
        if (sKind.find("writer's") != std::string::npos) {
            holders.push_back(std::make_unique<LockHolder>(sPath));
            ASSERT_TRUE(holders.back()->Ready()) << c.sName;
            if (sKind.find("live") == std::string::npos)
                holders.back()->Kill();
        } else if (sKind.find("link") != std::string::npos) {
            ASSERT_EQ(::symlink(sLinkTarget.c_str(), sPath.c_str()), 0);
        } else {
            mFolder.Write(c.sFile, "half a report");
            if (sKind == "another user's" && bRoot)
                ASSERT_EQ(::chown(sPath.c_str(), 65534, 65534), 0);
        }
        if (sKind != "younger than a minute")
            MakeOld(sPath);
    }
    if (!bRoot)
        std::fprintf(stderr, "not root: the file of another user is this user's own here\n");

    const std::string sPage = mFolder.Write("page.html", "<a href=\"a.html\">");
    mAnalysis.InFile(sPage);
    const AnalysisResult result = mAnalysis.AnalyzeFile();
    ASSERT_TRUE(result.ok()) << result.status.ToString();
    for (const Case& c : cases) {
        if (!bRoot && std::string(c.sName) == "another user's")
            continue;
        EXPECT_EQ(!std::filesystem::exists(std::filesystem::symlink_status(mFolder.File(c.sFile))),
                  c.bRemoved)
            << c.sName;
    }
    EXPECT_EQ(testing_support::ReadAll(sLinkTarget), "keep");
    EXPECT_NE(testing_support::ReadAll(LogFile()).find("1x a.html"), std::string::npos);
}

// Where others may write, a file named like a dead run's temporary may be theirs: it stays.
TEST_F(FaultTest, LeftoverTemporariesStayInAFolderOthersMayWrite)
{
    for (mode_t mode : { 0770, 0757 }) {
        testing_support::TempDir shared;
        ASSERT_EQ(::chmod(shared.Path().c_str(), mode), 0);
        const std::string sLeftover = shared.Write(".log.txt.tmp-deadDEAD0123", "half");
        MakeOld(sLeftover);
        ASSERT_TRUE(
            platform::ReplaceFile(platform::RealFileSystem(), shared.File("log.txt"), "report")
                .ok());
        EXPECT_TRUE(std::filesystem::exists(sLeftover)) << std::oct << mode;
    }
}

// linzor-report -o PATH: a regular file or a missing one is replaced whole; what else exists
// (a device, a pipe, a link such as /dev/stdout) was replaced by a regular file as well, so that
// -o /dev/null as root destroyed the system's /dev/null. It is written in place now, and nothing
// is made, renamed or removed beside it; a folder is refused.
TEST(WriteOutput, DevicesPipesAndLinksAreWrittenInPlaceFoldersRefused)
{
    enum class Kind {
        Missing,
        Regular,
        Device,
        Pipe,
        LinkToPipe,
        LinkToFile,
        Folder,
        LinkToFolder,
        DanglingLink
    };
    struct Case
    {
        const char* sName;
        Kind kind;
        bool bOk;
    };
    const Case cases[] = {
        { "missing file", Kind::Missing, true },
        { "regular file", Kind::Regular, true },
        { "character device like /dev/null", Kind::Device, true },
        { "named pipe with a reader", Kind::Pipe, true },
        { "link to a named pipe, as /dev/stdout", Kind::LinkToPipe, true },
        { "link to a regular file", Kind::LinkToFile, true },
        { "folder", Kind::Folder, false },
        { "link to a folder", Kind::LinkToFolder, false },
        { "link to nothing: nothing is made", Kind::DanglingLink, false },
    };
    const std::string sReport = "== Linzor v1.01 Logfile ==\r\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sName);
        testing_support::TempDir dir;
        const std::string sOut = dir.File("out");
        const std::string sPipe = dir.File("pipe");
        std::string sGot;
        std::thread reader;
        switch (c.kind) {
        case Kind::Missing:
            break;
        case Kind::Regular:
            dir.Write("out", "an older and longer report");
            break;
        case Kind::Device:
            if (::geteuid() != 0) {
                std::fprintf(stderr, "skipped \"%s\": making a device node needs root\n", c.sName);
                continue;
            }
            ASSERT_EQ(::mknod(sOut.c_str(), S_IFCHR | 0666, ::makedev(1, 3)), 0);
            break;
        case Kind::Pipe:
        case Kind::LinkToPipe:
            ASSERT_EQ(::mkfifo(sPipe.c_str(), 0600), 0);
            if (c.kind == Kind::Pipe)
                std::filesystem::rename(sPipe, sOut);
            else
                std::filesystem::create_symlink(sPipe, sOut);
            reader = std::thread([&] { sGot = testing_support::ReadAll(sOut); });
            break;
        case Kind::LinkToFile:
            dir.Write("file", "an older and longer report");
            std::filesystem::create_symlink(dir.File("file"), sOut);
            break;
        case Kind::Folder:
            std::filesystem::create_directory(sOut);
            break;
        case Kind::LinkToFolder:
            std::filesystem::create_directory(dir.File("folder"));
            std::filesystem::create_symlink(dir.File("folder"), sOut);
            break;
        case Kind::DanglingLink:
            std::filesystem::create_symlink(dir.File("nowhere"), sOut);
            break;
        }
        const std::vector<std::string> namesBefore = dir.Names();
        platform::Status status = platform::WriteOutput(sOut, sReport);
        if (reader.joinable())
            reader.join();
        ASSERT_EQ(status.ok(), c.bOk) << status.ToString();
        if (!c.bOk)
            EXPECT_EQ(status.Path(), sOut);
        // In place: the same names as before, of the same kinds (a new file for a missing one).
        if (c.kind == Kind::Missing)
            EXPECT_EQ(dir.Names(), std::vector<std::string> { "out" });
        else
            EXPECT_EQ(dir.Names(), namesBefore);
        const auto type = std::filesystem::symlink_status(sOut).type();
        switch (c.kind) {
        case Kind::Missing:
        case Kind::Regular:
            EXPECT_EQ(testing_support::ReadAll(sOut), sReport);
            break;
        case Kind::Device:
            EXPECT_EQ(type, std::filesystem::file_type::character);
            break;
        case Kind::Pipe:
            EXPECT_EQ(type, std::filesystem::file_type::fifo);
            EXPECT_EQ(sGot, sReport);
            break;
        case Kind::LinkToPipe:
            EXPECT_EQ(sGot, sReport);
            [[fallthrough]];
        case Kind::LinkToFolder:
        case Kind::DanglingLink:
            EXPECT_EQ(type, std::filesystem::file_type::symlink);
            break;
        case Kind::LinkToFile:
            EXPECT_EQ(type, std::filesystem::file_type::symlink);
            EXPECT_EQ(testing_support::ReadAll(dir.File("file")), sReport);
            break;
        case Kind::Folder:
            EXPECT_EQ(type, std::filesystem::file_type::directory);
            break;
        }
    }
}

// A device that takes no byte, as a full disk: the failure names the path and the cause.
TEST(WriteOutput, AFailedWriteInPlaceNamesThePathAndTheCause)
{
    platform::Status status = platform::WriteOutput("/dev/full", "report");
    EXPECT_EQ(status.ToString(), "write '/dev/full': No space left on device");
}

} // namespace
} // namespace faults
