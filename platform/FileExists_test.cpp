#include "platform/FileExists.h"
#include "platform/FileSystem.h"
#include "tests/TempDir.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using platform::FileExists;
using testing_support::TempDir;

TEST(FileExists, AnswersOnlyForVisibleRegularFiles)
{
    TempDir dir;
    std::string page = dir.Write("page.html", "x");
    std::string blanks = dir.Write("with blank.html", "x");
    // The star is really in the name on disk, so "a?.html" in the table would match this file if
    // wildcards were expanded.
    std::string wild = dir.Write("a*.html", "x");
    dir.Write(".hidden.html", "x");
    ::mkfifo(dir.File("pipe").c_str(), 0600);
    ::symlink(page.c_str(), dir.File("link.html").c_str());
    ::symlink(dir.Path().c_str(), dir.File("dirlink").c_str());

    struct Case
    {
        std::string path;
        bool want;
    };
    // Paths ending in a slash have an empty last name and are refused before the disk is asked,
    // even when the part before the slash is a regular file.
    const Case cases[] = {
        { page, true },
        { "  " + page + "  ", true }, // blanks around the path are ignored
        { blanks, true },
        { wild, true }, // a star is part of the name
        { dir.File("a?.html"), false }, // and no wildcard
        { dir.File(".hidden.html"), false },
        { dir.File("missing.html"), false },
        { dir.Path(), false }, // a folder
        { dir.Path() + "/", false },
        { dir.File("dirlink"), false }, // a link to a folder
        { dir.File("link.html"), true }, // a link to a file is followed
        { dir.File("pipe"), false },
        { "/dev/null", false },
        { "", false },
        { "   ", false },
        { "\\\\server\\share\\x.html", false },
        { ":" + page, false },
        { page + "/", false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileExists(platform::RealFileSystem(), c.path), c.want) << "'" << c.path << "'";
}

// The path as named: blanks around it are part of it; every other rule is FileExists's.
TEST(FileExistsAsNamed, KeepsTheBlanksAroundThePath)
{
    TempDir dir;
    const std::string page = dir.Write("page.html", "x");
    const std::string lead = dir.Write(" lead.html", "x");
    const std::string trail = dir.Write("trail.html ", "x");
    dir.Write(" .hidden.html", "x"); // a blank first: not hidden
    const struct
    {
        std::string path;
        bool want;
    } cases[] = {
        { page, true },  { "  " + page + "  ", false },
        { lead, true },  { dir.File("lead.html"), false },
        { trail, true }, { dir.File(" .hidden.html"), true },
        { " ", false },  { dir.Path(), false },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::FileExistsAsNamed(platform::RealFileSystem(), c.path), c.want)
            << "'" << c.path << "'";
        // The window's test trims: the trailing blank's page is then "trail.html", not there.
        if (c.path == trail)
            EXPECT_FALSE(FileExists(platform::RealFileSystem(), c.path));
    }
}
