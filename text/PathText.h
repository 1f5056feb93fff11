#pragma once
// The parts of a path, by its text alone: the file system is not asked, and "." and ".." are
// parts like any other. A path's parts are split at its last "/".

#include <string>
#include <string_view>

namespace text {

// The folder part of a path, without its last "/": "/a/b" for "/a/b/c", "/" for "/c", "." for
// "c" (a path without "/" is in the current folder), "a/b" for "a/b/".
std::string DirectoryOf(std::string_view sPath);

// The last part of a path, after its last "/": "c" for "/a/b/c", the whole path when it has no
// "/", "" for "a/b/".
std::string_view NameOf(std::string_view sPath);

// The folder part of a path with its last "/": "/a/b/" for "/a/b/c", "/" for "/c", "" for "c".
std::string_view FolderWithSlash(std::string_view sPath);

// The path with every run of "/" written as one: "site/a.html" for "site//a.html", "/" for "//".
// The file system reads both alike; the path as shown has no "//".
std::string WithSingleSlashes(std::string_view sPath);

} // namespace text
