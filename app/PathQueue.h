#pragma once
// The paths that wait for the window while it is busy (a message box is open, a folder's summary
// runs, the file dialog is open): handed over by later starts, dropped, or chosen. First in,
// first out, and bounded by bytes, so that a process handing over path after path cannot make
// the window hold more than that: each path counts its own length and a fixed cost for its
// entry, and one that would pass the bound is refused (a later start then hears that its path
// was not taken, as when the window does not answer).

#include <cstddef>
#include <deque>
#include <string>

class PathQueue
{
public:
    // The bound: 64 KiB, several hundred paths of the usual length, and fifteen of the longest
    // that can be handed over (4096 bytes).
    static constexpr size_t kDefaultBytes = size_t(64) << 10;
    // What an entry costs beside its path's bytes.
    static constexpr size_t kEntryBytes = 64;

    explicit PathQueue(size_t nMaxBytes = kDefaultBytes) : mMaxBytes(nMaxBytes) { }

    // Whether sPath would be taken now.
    bool HasRoomFor(const std::string& sPath) const;
    // Appends sPath; false (and nothing changed) when there is no room for it.
    bool Push(std::string sPath);
    // Takes the oldest path out; only when there is one.
    std::string Pop();

    bool Empty() const { return mPaths.empty(); }
    size_t Size() const { return mPaths.size(); }
    // The bytes the waiting paths count for.
    size_t Bytes() const { return mBytes; }

private:
    static size_t Cost(const std::string& sPath) { return sPath.size() + kEntryBytes; }

    size_t mMaxBytes;
    size_t mBytes = 0;
    std::deque<std::string> mPaths;
};
