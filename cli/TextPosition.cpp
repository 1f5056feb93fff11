#include "cli/TextPosition.h"

#include "cli/Utf8.h"

#include <algorithm>

TextPosition::TextPosition(std::string_view sText) : mText(sText), mUtf8(IsValidUtf8(sText)) { }

void TextPosition::At(size_t nOffset, int64_t& nLine, int64_t& nColumn)
{
    nOffset = std::min(nOffset, mText.size());
    if (nOffset < mPos) { // rare: start again
        mPos = 0;
        mLineStart = 0;
        mLine = 1;
    }
    for (; mPos < nOffset; ++mPos) {
        const char c = mText[mPos];
        if (c == '\n' || (c == '\r' && (mPos + 1 == mText.size() || mText[mPos + 1] != '\n'))) {
            ++mLine;
            mLineStart = mPos + 1;
        }
    }
    int64_t nCharacters = 0;
    for (size_t i = mLineStart; i < nOffset; ++i)
        if (!mUtf8 || (static_cast<unsigned char>(mText[i]) & 0xC0) != 0x80)
            ++nCharacters;
    nLine = mLine;
    nColumn = nCharacters + 1;
}
