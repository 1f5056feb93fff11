#pragma once
// The cases a conformance runner may see fail: "--known FILE" at the front of its arguments
// names a list of them, one a line, "#" starting a comment line, the reason after " -- ".

#include <fstream>
#include <iostream>
#include <set>
#include <string>

namespace testing_support {

// Reads the list when argv begins with "--known FILE": bKnown is set and nFirst is the first
// argument after it (1 without the list). False, said on standard error, when the list cannot
// be read.
inline bool ReadKnownFailures(int argc, char** argv, std::set<std::string>& known, bool& bKnown,
                              int& nFirst)
{
    bKnown = false;
    nFirst = 1;
    if (argc <= 2 || std::string(argv[1]) != "--known")
        return true;
    bKnown = true;
    nFirst = 3;
    std::ifstream list(argv[2]);
    if (!list) {
        std::cerr << "cannot read " << argv[2] << "\n";
        return false;
    }
    for (std::string sLine; std::getline(list, sLine);) {
        if (sLine.empty() || sLine[0] == '#')
            continue;
        known.insert(sLine.substr(0, sLine.find(" -- ")));
    }
    return true;
}

} // namespace testing_support
