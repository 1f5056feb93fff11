#pragma once
// The pages named by the paths of linzor-report's command line.
//
// A path that names a folder stands for the pages below it (see platform::WalkDirectory), on
// the disk whose kinds and folders are given:
// files named *.html, *.htm or *.xhtml in any case, or matching one of the extra patterns.
// Every other path is one page, whatever its name, also when it names nothing. The pages of a
// folder are sorted by exact byte comparison of their paths; the paths keep the order given.

#include "platform/FolderListing.h"
#include "platform/PathKinds.h"
#include "platform/Status.h"

#include <string>
#include <vector>

struct PageJob
{
    std::string sPath; // as given, or the folder as given followed by the path below it
    std::string sRoot; // the folder that references beginning with "/" start from
    std::string sRelative; // below the folder given, or the file's own name for a file given
    bool bFound = false; // found in a folder, so that its vanishing is worth a message
};

struct PageSearch
{
    std::vector<std::string> extraPatterns;
    bool bHidden = false;
    bool bFollowLinks = false;
};

// Appends the pages of every path; each folder that could not be read adds its failure. True
// when one of the paths is a folder.
bool CollectPages(platform::PathKinds& kinds, platform::FolderListing& folders,
                  const std::vector<std::string>& paths, const PageSearch& search,
                  std::vector<PageJob>& pages, std::vector<platform::Status>& failures);
