#pragma once
// Reading files whole: the pages the analysis scans, the settings file, a report to show. Every
// reader asks first what a path names, so the kinds come with the reading.
//
// Paths are byte texts, taken literally: no wildcard, no quoting, no case folding.

#include "platform/ContentBlock.h"
#include "platform/PathKinds.h"
#include "platform/Status.h"

#include <cstdint>
#include <string>

namespace platform {

class PageFiles : public PathKinds
{
public:
    // Opens sPath for reading and sets nLength to its true length in bytes. When nLength is at
    // most nMaxBytes, reads the whole file into sContent (otherwise sContent is left empty).
    // A file that shrinks while it is read is an error; one that grows is read to nLength.
    virtual Status ReadFile(const std::string& sPath, int64_t nMaxBytes, std::string& sContent,
                            int64_t& nLength)
        = 0;

    // ReadFile into a content block: the same answers, without a copy and without clearing the
    // block first. What content held goes; its memory is used again when large enough. The real
    // disk reads straight into the block (the page scan's one call per page); a disk that holds
    // its files as texts needs only ReadFile, which this calls by default, and copies.
    virtual Status ReadContent(const std::string& sPath, int64_t nMaxBytes, ContentBlock& content,
                               int64_t& nLength);

    // ReadContent of a file a folder walk listed as a regular file of its own (no link), without
    // asking its kind first: bRead says whether sPath still named one (the answers are then
    // ReadContent's). When it did not (it went, became a link or something else, or cannot be
    // opened), nothing is read and nothing is said: the caller asks as it would for any path, so
    // that every answer stays the one the path gives. A disk with no cheaper way says false.
    virtual Status ReadListedContent(const std::string& sPath, int64_t nMaxBytes,
                                     ContentBlock& content, int64_t& nLength, bool& bRead);
};

} // namespace platform
