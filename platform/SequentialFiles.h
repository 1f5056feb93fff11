#pragma once
// Files read as a stream from their start to their end, not by their length: a list of paths,
// which may be a pipe or a device that has none.

#include "platform/Status.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

class SequentialFile
{
public:
    virtual ~SequentialFile() = default;

    // Reads up to nMax bytes into p; nRead is 0 at the end. An error ("read", the path and the
    // reason) when the bytes cannot be had.
    virtual Status Read(char* p, size_t nMax, size_t& nRead) = 0;

    // The file's length, when it is one that stays put (a regular file); else -1.
    virtual int64_t Length() { return -1; }
    // Goes on reading at nOffset bytes from the file's start; false, and nothing moves, when the
    // file cannot (a pipe, or a file without a Length).
    virtual bool SeekTo(int64_t /*nOffset*/) { return false; }
};

class SequentialFiles
{
public:
    virtual ~SequentialFiles() = default;

    // Opens sPath for reading, links followed; an error ("open", sPath and the reason) when it
    // cannot be opened. A folder opens, and its first read fails.
    virtual Status OpenSequential(const std::string& sPath, std::unique_ptr<SequentialFile>& file)
        = 0;
};

// The process's standard input, read as it comes: a read gives what is there once something is,
// without waiting for a whole block (a list written by a slow pipe stage is taken line by
// line). Its errors name it "-".
std::unique_ptr<SequentialFile> StandardInput();

} // namespace platform
