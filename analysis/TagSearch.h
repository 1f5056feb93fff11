#pragma once
// The case-insensitive test of the tag walks, inline: it runs several times for every tag, where
// a call into the text library costs more than the test. It needs no folded copy of the content.

#include <cstddef>
#include <string_view>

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
