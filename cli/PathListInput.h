#pragma once
// The pages named in a list for --files-from: one path a line (LF), or, with NUL separation,
// paths separated by NUL bytes, as `find -print0` writes them. Each path is taken byte for byte
// (blanks and a CR before the LF included); empty entries, such as the end after the last
// separator, are passed over.

#include "platform/SequentialFiles.h"
#include "platform/Status.h"

#include <string>
#include <string_view>
#include <vector>

// Appends the paths of sList to paths.
void SplitPathList(std::string_view sList, bool bNulSeparated, std::vector<std::string>& paths);

// Reads the list in the file sFile of files ("-" for standard input, which is read here) to its
// end and appends its paths. The file may be a pipe or a device; a failure to open or read it
// is the error.
[[nodiscard]] platform::Status ReadPathList(platform::SequentialFiles& files,
                                            const std::string& sFile, bool bNulSeparated,
                                            std::vector<std::string>& paths);
