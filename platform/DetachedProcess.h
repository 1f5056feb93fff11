#pragma once
// Starts a program that lives on its own: in a session of its own, with its input and output
// on /dev/null and no file descriptor of ours, and with no process of ours waiting for it, so a
// program that stays open keeps nobody waiting and outlives us. How it ended comes back through
// a pipe: its read end becomes readable when the program has ended, so a caller can watch it in
// its event loop and never blocks.

#include "platform/Status.h"

#include <string>
#include <vector>

namespace platform {

class DetachedProcess
{
public:
    // Looks sProgram up on the PATH (unless it holds a "/") and starts it with args. Not ok
    // (NotFound) when there is no such program, or when it could not be started.
    static Status Start(const std::string& sProgram, const std::vector<std::string>& args,
                        DetachedProcess& started);

    DetachedProcess() = default;
    ~DetachedProcess();
    DetachedProcess(DetachedProcess&& other) noexcept;
    DetachedProcess& operator=(DetachedProcess&& other) noexcept;
    DetachedProcess(const DetachedProcess&) = delete;
    DetachedProcess& operator=(const DetachedProcess&) = delete;

    // Readable once the program has ended; -1 when nothing was started.
    int EndFd() const { return mEndFd; }

    // Once EndFd is readable: the program's exit status 0 to 255, or -1 when it was ended by a
    // signal or its end is not known. Closes EndFd.
    int ReadEnd();

private:
    int mEndFd = -1;
};

} // namespace platform
