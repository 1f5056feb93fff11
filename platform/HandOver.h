#pragma once
// How a later start of the program hands a file to the instance that runs already: through a
// local (Unix domain) socket "Linzor.socket" in the folder of the instance lock (see
// FindLockFolder), a folder of the user's own that no one else may enter or write to. The
// running instance listens there; a later start connects, sends the path, and waits for the
// answer that it was taken.
//
// Nothing crosses between users. The folder is used only while it is the user's own (owned by
// the effective user, writable by no one else), and both ends ask the kernel who is at the other
// end (SO_PEERCRED): the listener takes only connections from processes of its own effective
// user, a later start sends only to a listener of its own.
//
// A message is an absolute path's bytes followed by one zero byte, the path at most
// kMaxHandOverPath bytes; the answer is the one byte '1'. Anything else is dropped unanswered.

#include "platform/Status.h"

#include <cstddef>
#include <string>

namespace platform {

constexpr size_t kMaxHandOverPath = 4096;

// The listening end, held by the running instance (which holds the instance lock, so no other
// instance of this user's listens at the same time).
class HandOverListener
{
public:
    HandOverListener() = default;
    ~HandOverListener();
    HandOverListener(const HandOverListener&) = delete;
    HandOverListener& operator=(const HandOverListener&) = delete;

    // Makes the socket in sFolder. One left there by an instance that has ended (a socket of
    // this user's) is replaced; anything else of that name is left alone, and then there is no
    // listener.
    Status Listen(const std::string& sFolder);

    // Readable when a connection waits; -1 before Listen succeeded.
    int Fd() const { return mFd; }

    // The socket's path.
    const std::string& Path() const { return mPath; }

private:
    int mFd = -1;
    int mFolderFd = -1;
    unsigned long mInode = 0; // of the socket file made, so that only it is removed at the end
    std::string mPath;
};

// One accepted connection on the listener's side. It never blocks: Read takes what has arrived.
class HandOverConnection
{
public:
    enum class State {
        Reading, // more is to come
        Complete, // Path holds the path
        Broken, // closed, too long, malformed, or not of this user: drop it
    };

    HandOverConnection() = default;
    ~HandOverConnection();
    HandOverConnection(const HandOverConnection&) = delete;
    HandOverConnection& operator=(const HandOverConnection&) = delete;

    // Takes one waiting connection from listener; not ok when none waits or it was refused (a
    // process of another user).
    Status Accept(const HandOverListener& listener);

    // Readable when more has arrived; -1 when there is no connection.
    int Fd() const { return mFd; }

    State Read();
    const std::string& Path() const { return mPath; }

    // Tells the sender that its path was taken, and closes the connection. False when the
    // sender is gone (it gave up waiting): then nobody expects the path to be taken any more.
    bool Confirm();

    // Closes the connection, unanswered.
    void Close();

private:
    int mFd = -1;
    std::string mPath;
    bool mComplete = false;
};

// Sends the absolute path sPath to the listener in sFolder and waits for the answer, at most
// nTimeoutMs milliseconds in all; a listener not there yet (the instance is still starting) is
// asked again until then. Ok when the path was taken.
Status HandOver(const std::string& sFolder, const std::string& sPath, int nTimeoutMs);

} // namespace platform
