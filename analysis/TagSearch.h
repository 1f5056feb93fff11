#pragma once
// Small searches of the tag walks, inline: they run several times for every tag, where a call
// into the text library costs more than the search. Case-insensitive tests need no folded copy
// of the content.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

// 1-based position of the first c in sText at or after iStart (before 1 counts as 1), or 0:
// the answer of text::InChr.
inline int32_t FindChar(std::string_view sText, int32_t iStart, char c)
{
    const size_t nFrom = iStart < 1 ? 0 : static_cast<size_t>(iStart) - 1;
    if (nFrom >= sText.size())
        return 0;
    const void* hit = std::memchr(sText.data() + nFrom, c, sText.size() - nFrom);
    return hit ? static_cast<int32_t>(static_cast<const char*>(hit) - sText.data()) + 1 : 0;
}

// True when the letters sUpperWord (upper-case ASCII letters only) stand at index i of sText in
// any case. Setting bit 5 maps exactly the two cases of a letter onto one code, and no other
// byte onto a letter's code.
inline bool LettersAt(std::string_view sText, size_t i, std::string_view sUpperWord)
{
    if (i > sText.size() || sText.size() - i < sUpperWord.size())
        return false;
    for (size_t k = 0; k < sUpperWord.size(); ++k) {
        if ((sText[i + k] | 0x20) != (sUpperWord[k] | 0x20))
            return false;
    }
    return true;
}
