#pragma once
// The pages named in a list for --files-from: one path a line (LF), or, with NUL separation,
// paths separated by NUL bytes, as `find -print0` writes them. Each path is taken byte for byte
// (blanks and a CR before the LF included); empty entries, such as the end after the last
// separator, are passed over. A line that holds a NUL byte is refused, not cut: it is what a
// list of `find -print0` read without NUL separation looks like, and the path it names is none.

#include "platform/SequentialFiles.h"
#include "platform/Status.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Appends the paths of sList to paths and returns 0; or, when an entry of a line-separated list
// holds a NUL byte, appends nothing and returns the number of that entry (counted from 1, empty
// entries included: its line).
[[nodiscard]] size_t SplitPathList(std::string_view sList, bool bNulSeparated,
                                   std::vector<std::string>& paths);

// Reads the list in the file sFile of files ("-" for standard input, which is read here) to its
// end and appends its paths, as SplitPathList does: nNulEntry is its result. The file may be a
// pipe or a device; a failure to open or read it is the error.
[[nodiscard]] platform::Status ReadPathList(platform::SequentialFiles& files,
                                            const std::string& sFile, bool bNulSeparated,
                                            std::vector<std::string>& paths, size_t& nNulEntry);

// The same list read as it comes, entry by entry, so that a list of any length (a pipe that never
// ends included) is never held whole: what is held is the entry being read, at most
// kMaxListEntryBytes. A longer entry is passed over with its reason, unread: a page's record and
// its messages name its path, escaped up to six bytes for one, so that such a path alone would
// take its output near or past the 64 MiB limit (and no file has a path that long). The list is
// read no further once kMaxListGapBytes of it have gone by without a path (a device of NUL bytes
// read with -0 would be read for ever).
inline constexpr size_t kMaxListEntryBytes = size_t(4) << 20;
inline constexpr size_t kMaxListGapBytes = size_t(64) << 20;

class PathListReader
{
public:
    // Reads the list of file (read from its start; "-" is standard input when file is null).
    explicit PathListReader(std::unique_ptr<platform::SequentialFile> file, bool bNulSeparated);
    ~PathListReader();
    PathListReader(const PathListReader&) = delete;
    PathListReader& operator=(const PathListReader&) = delete;

    // Opens the list sFile of files ("-" for standard input); the error when it cannot be opened.
    static platform::Status Open(platform::SequentialFiles& files, const std::string& sFile,
                                 bool bNulSeparated, std::unique_ptr<PathListReader>& reader);

    enum class Step {
        Path, // the next path, in sPath
        Passed, // an entry passed over, sWhy says why; the list goes on
        Failed, // the list ends here, sWhy says why: it could not be read, or a line holds a NUL
        End,
    };
    // sWhy is a message line's text without its end.
    Step Next(std::string& sPath, std::string& sWhy);
    // Whether Next would come back without reading: an entry's end is in what was read, or the
    // list has ended.
    bool Ready() const
    {
        return mEnded || mBuffer.find(mSeparator, mStart + mChecked) != std::string::npos;
    }

private:
    bool Fill(std::string& sWhy); // more bytes into mBuffer; false at the end or on a failure
    void End(); // nothing more is read

    std::unique_ptr<platform::SequentialFile> mFile;
    const char mSeparator;
    const bool mNulSeparated;
    std::string mBuffer; // read and not yet taken, from mStart
    size_t mStart = 0;
    size_t mChecked = 0; // bytes of the entry from mStart known to hold no separator
    bool mPassing = false; // the entry is too long: it is read over, not kept
    size_t mEntry = 0; // the number of the entry being read, from 1, empty ones counted
    size_t mGap = 0; // bytes gone by since the last path
    bool mEnded = false; // read to its end, or failed
};
