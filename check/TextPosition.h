#pragma once
// Line and column of byte offsets in a page: lines end at LF, CR LF or CR; both count from 1;
// the column counts characters when the page is UTF-8, bytes otherwise, or always bytes when
// asked for (ColumnUnit::Bytes, the unit grep and many editors count in). Asked in rising order
// of offsets, all questions together cost one pass over the text; a question further up walks
// back from the cursor, reading the bytes between (and the start of the line it ends on, when it
// passes a line break), never the text from its start again.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

enum class ColumnUnit {
    Characters, // characters of a UTF-8 page, bytes of any other
    Bytes,
};

class TextPosition
{
public:
    explicit TextPosition(std::string_view sText, ColumnUnit unit = ColumnUnit::Characters);

    // Sets nLine and nColumn for the byte at nOffset (at most the text's size).
    void At(size_t nOffset, int64_t& nLine, int64_t& nColumn);

private:
    // Whether the byte at nPos ends a line (LF, or a CR not followed by LF).
    bool EndsLine(size_t nPos) const;
    // The characters (bytes, when not UTF-8) of the text from nFrom to nTo.
    size_t Characters(size_t nFrom, size_t nTo, bool bUtf8) const;
    // Moves the cursor back to nOffset, before it.
    void Back(size_t nOffset, bool bUtf8);

    std::string_view mText;
    ColumnUnit mUnit;
    std::optional<bool> mUtf8; // found out at the first question
    size_t mPos = 0; // the cursor: on line mLine, mCharacters after its start at mLineStart
    int64_t mLine = 1;
    int64_t mCharacters = 0;
    size_t mLineStart = 0;
};
