#pragma once
// Python arguments turned into the bytes the analysis works on, with a TypeError or ValueError
// in plain words for anything else. Need the GIL.

#include "platform/ContentBlock.h"

#include <pybind11/pybind11.h>

#include <cstdint>
#include <string>

namespace linzor_python {

// A page's content: bytes, bytearray, memoryview or any other contiguous bytes-like object as
// it is; str encoded as UTF-8 with "surrogateescape" (so a str decoded that way gives back its
// bytes). Pages of nMaxCopied bytes or fewer are copied into content, to be scanned; of longer
// ones only the length is taken.
void PageContent(pybind11::handle data, int64_t nMaxCopied, platform::ContentBlock& content,
                 int64_t& nLength);

// A name for the findings: str encoded as UTF-8 with "surrogateescape", or bytes as they are.
std::string NameBytes(pybind11::handle name);

// A file's path as os.fsencode gives it (str, bytes or os.PathLike); a path holding a NUL byte
// is refused, as the operating system could not take it whole.
std::string PathBytes(pybind11::handle path);

} // namespace linzor_python
