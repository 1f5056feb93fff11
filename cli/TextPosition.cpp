/*
 * Turns a byte offset into a line and a column, both counted from 1. It walks on from the last
 * offset asked, so rising offsets cost one pass in all, while a smaller one starts again at the
 * top.
 */
#include "cli/TextPosition.h"

#include "cli/Utf8.h"

#include <algorithm>

TextPosition::TextPosition(std::string_view sText) : mText(sText) { }

void TextPosition::At(size_t nOffset, int64_t& nLine, int64_t& nColumn)
{
    nOffset = std::min(nOffset, mText.size());
    if (!mUtf8)
        mUtf8 = IsValidUtf8(mText);
    if (nOffset < mPos) { // rare: start again
        mPos = 0;
        mLine = 1;
        mCharacters = 0;
    }
    for (; mPos < nOffset; ++mPos) {
        const char c = mText[mPos];
        if (c == '\n' || (c == '\r' && (mPos + 1 == mText.size() || mText[mPos + 1] != '\n'))) {
            ++mLine;
            mCharacters = 0;
        } else if (!*mUtf8 || (static_cast<unsigned char>(c) & 0xC0) != 0x80) {
            ++mCharacters;
        }
    }
    nLine = mLine;
    nColumn = mCharacters + 1;
}
