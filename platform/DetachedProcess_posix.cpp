// Three processes: the first child only starts a new session and a grandchild, then ends at
// once, so we can wait for it right away and nothing of ours is a zombie later. The grandchild
// watches the program (its own child): it waits for its end and writes the status into the pipe.
// Between fork and exec only async-signal-safe calls are made, since our process has threads; so
// the program is looked up and every argument is prepared before the first fork.

#include "platform/DetachedProcess.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace platform {

namespace {

bool IsExecutableFile(const std::string& sPath)
{
    struct stat st;
    return ::stat(sPath.c_str(), &st) == 0 && S_ISREG(st.st_mode)
        && ::access(sPath.c_str(), X_OK) == 0;
}

// The program's path as execvp would find it; empty when there is none.
std::string FindProgram(const std::string& sProgram)
{
    if (sProgram.find('/') != std::string::npos)
        return IsExecutableFile(sProgram) ? sProgram : std::string();
    const char* path = std::getenv("PATH");
    const std::string sPath = path ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t nStart = 0;
    while (nStart <= sPath.size()) {
        size_t nEnd = sPath.find(':', nStart);
        if (nEnd == std::string::npos)
            nEnd = sPath.size();
        // An empty entry means the current folder.
        std::string sDir = sPath.substr(nStart, nEnd - nStart);
        std::string sCandidate = (sDir.empty() ? "." : sDir) + "/" + sProgram;
        if (IsExecutableFile(sCandidate))
            return sCandidate;
        nStart = nEnd + 1;
    }
    return {};
}

// Closes every descriptor from nFrom on, except nKeep.
void CloseFrom(int nFrom, int nKeep)
{
    auto closeRange = [](unsigned nLow, unsigned nHigh) {
        if (nLow > nHigh)
            return;
        if (::close_range(nLow, nHigh, 0) == 0)
            return;
        // Older kernels: one by one, up to the limit of open descriptors.
        struct rlimit lim;
        const unsigned nMax = ::getrlimit(RLIMIT_NOFILE, &lim) == 0 && lim.rlim_cur < 65536
            ? static_cast<unsigned>(lim.rlim_cur)
            : 65536;
        for (unsigned fd = nLow; fd <= nHigh && fd < nMax; ++fd)
            ::close(static_cast<int>(fd));
    };
    if (nKeep >= nFrom) {
        closeRange(nFrom, nKeep - 1);
        closeRange(nKeep + 1, ~0U);
    } else {
        closeRange(nFrom, ~0U);
    }
}

void Tell(int nWrite, int nResult)
{
    // We may have ended and closed the read end long ago; then there is nobody to tell.
    ::signal(SIGPIPE, SIG_IGN);
    ssize_t nWritten;
    do
        nWritten = ::write(nWrite, &nResult, sizeof nResult);
    while (nWritten < 0 && errno == EINTR);
}

void ToNull(int nNull)
{
    ::dup2(nNull, 0);
    ::dup2(nNull, 1);
    ::dup2(nNull, 2);
}

[[noreturn]] void RunWatcher(const char* pProgram, char* const* argv, int nNull, int nWrite)
{
    ToNull(nNull);
    // Nothing of ours stays open in the watcher but the pipe: not our display connection, not
    // the lock that tells another start that we run.
    CloseFrom(3, nWrite);

    pid_t program = ::fork();
    if (program == 0) {
        ::close(nWrite);
        sigset_t none;
        ::sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        ::signal(SIGPIPE, SIG_DFL);
        ::signal(SIGCHLD, SIG_DFL);
        ::execve(pProgram, argv, environ);
        ::_exit(127);
    }
    // A program that could not be started counts as the shell counts it.
    int nResult = 127;
    if (program > 0) {
        nResult = -1;
        int status = 0;
        pid_t r;
        do
            r = ::waitpid(program, &status, 0);
        while (r < 0 && errno == EINTR);
        if (r == program && WIFEXITED(status))
            nResult = WEXITSTATUS(status);
    }
    Tell(nWrite, nResult);
    ::_exit(0);
}

} // namespace

Status DetachedProcess::Start(const std::string& sProgram, const std::vector<std::string>& args,
                              DetachedProcess& started)
{
    started = DetachedProcess();
    const std::string sFound = FindProgram(sProgram);
    if (sFound.empty())
        return Status::NotFound("start", sProgram, "not found on the PATH");

    std::vector<std::string> texts;
    texts.reserve(args.size() + 1);
    texts.push_back(sProgram);
    texts.insert(texts.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& s : texts)
        argv.push_back(s.data());
    argv.push_back(nullptr);

    const int nNull = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    if (nNull < 0)
        return Status::FromErrno(errno, "open", "/dev/null");
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        const int nErr = errno;
        ::close(nNull);
        return Status::FromErrno(nErr, "pipe", sProgram);
    }

    const pid_t child = ::fork();
    if (child == 0) {
        ::setsid();
        const pid_t watcher = ::fork();
        if (watcher == 0)
            RunWatcher(sFound.c_str(), argv.data(), nNull, fds[1]);
        if (watcher < 0)
            Tell(fds[1], 127);
        ::_exit(0);
    }
    const int nForkErr = errno;
    ::close(nNull);
    ::close(fds[1]);
    if (child < 0) {
        ::close(fds[0]);
        return Status::FromErrno(nForkErr, "fork", sProgram);
    }
    // The first child ends as soon as it has started the watcher.
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) { }
    started.mEndFd = fds[0];
    return Status::Ok();
}

DetachedProcess::~DetachedProcess()
{
    if (mEndFd >= 0)
        ::close(mEndFd);
}

DetachedProcess::DetachedProcess(DetachedProcess&& other) noexcept : mEndFd(other.mEndFd)
{
    other.mEndFd = -1;
}

DetachedProcess& DetachedProcess::operator=(DetachedProcess&& other) noexcept
{
    if (this != &other) {
        if (mEndFd >= 0)
            ::close(mEndFd);
        mEndFd = other.mEndFd;
        other.mEndFd = -1;
    }
    return *this;
}

int DetachedProcess::ReadEnd()
{
    if (mEndFd < 0)
        return -1;
    int nResult = -1;
    ssize_t n;
    do
        n = ::read(mEndFd, &nResult, sizeof nResult);
    while (n < 0 && errno == EINTR);
    ::close(mEndFd);
    mEndFd = -1;
    // A watcher that died before it could write leaves only the end of the pipe.
    return n == static_cast<ssize_t>(sizeof nResult) ? nResult : -1;
}

} // namespace platform
