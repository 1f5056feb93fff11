#pragma once
// How the site check reads a page or a style sheet: whole, by exactly the path given (blanks
// around it are part of it), up to kMaxCheckBytes.

#include "platform/ContentBlock.h"
#include "platform/FileSystem.h"
#include "platform/Status.h"

#include <cstdint>
#include <string>

// The most bytes of a page read, and of check output one page may give.
inline constexpr int64_t kMaxCheckBytes = int64_t { 64 } << 20;

// True with content holding the file at sPath, a regular file of at most kMaxCheckBytes. Else
// false, with sWhy saying why it was not read ("nicht gefunden", "ein Ordner", ...) and bFailed
// whether the file is there but could not be read.
bool ReadWhole(platform::FileSystem& disk, const std::string& sPath,
               platform::ContentBlock& content, std::string& sWhy, bool& bFailed);

// The end of ReadWhole, for a caller that found sPath a regular file and read it for the check
// and for others at once: what ReadContent(sPath, kMaxCheckBytes, ...) answering status and
// nLength means to the check, as ReadWhole says it.
bool TakeWholeRead(const platform::Status& status, int64_t nLength, std::string& sWhy,
                   bool& bFailed);
