#pragma once
// The pages named in a list for --files-from: one path a line (LF), or, with NUL separation,
// paths separated by NUL bytes, as `find -print0` writes them. Each path is taken byte for byte
// (blanks and a CR before the LF included); empty entries, such as the end after the last
// separator, are passed over. A line that holds a NUL byte is refused, not cut: it is what a
// list of `find -print0` read without NUL separation looks like, and the path it names is none.

#include "platform/SequentialFiles.h"
#include "platform/Status.h"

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
