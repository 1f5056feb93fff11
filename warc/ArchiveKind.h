#pragma once
// Whether a path names a WARC file: by its name (*.warc, *.warc.gz, in any case), or by its
// first bytes (a version line "WARC/1.", or a gzip member whose inflated bytes begin with one).

#include "platform/SequentialFiles.h"

#include <string_view>

namespace warc {

bool HasArchiveName(std::string_view sPath);

// Reads the first bytes of the file; false when it cannot be read.
bool HoldsArchive(platform::SequentialFiles& files, const std::string& sPath);

} // namespace warc
