#pragma once
// What the compact lists share: appending an entry's texts to the block (its place there must
// fit in 32 bits), and showing a text in a failed test.

#include <cstdint>
#include <iosfwd>
#include <string_view>
#include <vector>

namespace list_text {

// Appends the texts to block and gives the offset of the first; throws std::length_error when
// the block would pass 4 GiB.
uint32_t Append(std::vector<char>& block, std::string_view sFirst, std::string_view sSecond = {});

// The text in double quotes, bytes outside printable ASCII (and the quote and backslash) as
// \xNN.
void Print(std::string_view sText, std::ostream& out);

} // namespace list_text
