#pragma once
// The file a user names for a command's output, written as a stream of bytes (the real disk's
// OutputStream, OutputFiles.h):
//
// - a path that leads to this process's own standard output or error (/dev/stdout, or the file,
//   pipe or terminal the output goes to), or to the descriptor N that /dev/fd/N names, writes
//   that descriptor, as printing would;
// - a regular file, or a name that is free, is replaced whole at the end (FileReplacement):
//   until Finish nothing of the old file changes, and Abandon leaves it as it was;
// - a character device (/dev/null, a terminal), or a named pipe of the user's own, is written
//   in place (a pipe waits for its reader, as for any writer);
// - anything else is refused: a folder, a pipe of another user (the report would be theirs), a
//   socket or block device, a link that leads nowhere.
//
// Links on the way are followed only as TrustedPath.h says; a link the user made to a regular
// file stays a link, and the file it leads to is the one replaced.

#include "platform/FileReplacement.h"
#include "platform/OutputFiles.h"
#include "platform/Status.h"

#include <string>
#include <string_view>

namespace platform {

class OutputFile final : public OutputStream
{
public:
    OutputFile() = default;
    ~OutputFile() override;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Decides how sPath is written and opens it; an error says why it is refused.
    Status Open(const std::string& sPath);

    bool Write(std::string_view sBytes) override;
    bool Flush() override { return mProblem.ok(); }

    // Ends the output: a replacement is put in place of the old file. The first failure of any
    // write, or of the end, naming the path and the cause.
    Status Finish() override;

    // The old file stays as it was; nothing more is written.
    void Abandon() override;

private:
    enum class Way { None, Replace, InPlace, Standard };
    Way mWay = Way::None;
    FileReplacement mReplacement;
    int mFd = -1;
    std::string mPath;
    Status mProblem;
};

// Writes sContent to sPath as an OutputFile does.
Status WriteOutput(const std::string& sPath, std::string_view sContent);

} // namespace platform
