/*
 * Packs two texts back to back at the end of a shared character block, returning where the first
 * begins, and shows a text as quoted, escaped ASCII.
 */
#include "analysis/ListText.h"

#include <limits>
#include <ostream>
#include <stdexcept>

namespace list_text {

uint32_t Append(std::vector<char>& block, std::string_view sFirst, std::string_view sSecond)
{
    const size_t nOffset = block.size();
    // Checked before either insert, so a refused entry leaves the block as it was.
    if (sFirst.size() + sSecond.size() > std::numeric_limits<uint32_t>::max() - nOffset)
        throw std::length_error("a list's texts would pass 4 GiB");
    block.insert(block.end(), sFirst.begin(), sFirst.end());
    block.insert(block.end(), sSecond.begin(), sSecond.end());
    return static_cast<uint32_t>(nOffset);
}

void Print(std::string_view sText, std::ostream& out)
{
    static constexpr char kHex[] = "0123456789abcdef";
    out << '"';
    for (const char c : sText) {
        // A plain char may be negative from 0x80 up, and its shift would then index kHex below
        // zero.
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x20 && b < 0x7f && c != '"' && c != '\\')
            out << c;
        else
            out << "\\x" << kHex[b >> 4] << kHex[b & 0xf];
    }
    out << '"';
}

} // namespace list_text
