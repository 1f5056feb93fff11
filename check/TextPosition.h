#pragma once
// Line and column of byte offsets in a page: lines end at LF, CR LF or CR; both count from 1;
// the column counts characters when the page is UTF-8, bytes otherwise. Asked in rising order
// of offsets, all questions together cost one pass over the text.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

class TextPosition
{
public:
    explicit TextPosition(std::string_view sText);

    // Sets nLine and nColumn for the byte at nOffset (at most the text's size).
    void At(size_t nOffset, int64_t& nLine, int64_t& nColumn);

private:
    std::string_view mText;
    std::optional<bool> mUtf8; // found out at the first question
    size_t mPos = 0; // the cursor: on line mLine, mCharacters after its start
    int64_t mLine = 1;
    int64_t mCharacters = 0;
};
