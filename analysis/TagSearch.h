#pragma once
// Exact search inside one tag text. Tag texts are short, and the attribute names searched for
// begin with a blank, which is common there; a plain loop that tests two characters before it
// compares the rest costs less than a library search per call. Long texts use the library.

#include <cstdint>
#include <cstring>
#include <string_view>

// 1-based position of the first sFind (at least 2 characters) in sText at or after iStart
// (at least 1), or 0: the answer of text::InStr.
inline int32_t FindInTag(std::string_view sText, int32_t iStart, std::string_view sFind)
{
    const size_t nFrom = static_cast<size_t>(iStart) - 1;
    if (sText.size() > 256 || sFind.size() < 2) {
        const size_t at = sText.find(sFind, nFrom);
        return at == std::string_view::npos ? 0 : static_cast<int32_t>(at) + 1;
    }
    if (sText.size() < sFind.size())
        return 0;
    const char c0 = sFind[0];
    const char c1 = sFind[1];
    for (size_t i = nFrom, last = sText.size() - sFind.size(); i <= last; ++i) {
        if (sText[i] == c0 && sText[i + 1] == c1
            && std::memcmp(sText.data() + i + 2, sFind.data() + 2, sFind.size() - 2) == 0)
            return static_cast<int32_t>(i) + 1;
    }
    return 0;
}
