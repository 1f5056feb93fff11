#pragma once
// The search for a pair of bytes a fixed distance apart, each compared after a mask is ORed into
// it (bit 5 folds the two cases of a letter): the scan under the case-insensitive search and
// under the tag reader's hunt for a blank before an attribute's first letter.
//
// FindBytePair tests sixteen places at a time where the processor has vector instructions;
// FindBytePairPlain tests one place at a time. Both give the same answer for every input.

#include <cstddef>
#include <string_view>

namespace text {

struct BytePair
{
    char cFirst; // the first byte, once nFoldFirst is ORed into it
    char nFoldFirst;
    char cSecond[3]; // the second byte may be any of these (repeat one to ask for fewer)
    char nFoldSecond;
    size_t nGap; // the second byte stands nGap places after the first
};

// The first index i from nFrom to nLast (both included) with
// (sText[i] | nFoldFirst) == cFirst and (sText[i + nGap] | nFoldSecond) one of cSecond; npos
// when there is none. sText must reach at least to index nLast + nGap.
size_t FindBytePair(std::string_view sText, size_t nFrom, size_t nLast, const BytePair& pair);

// The same answer, a place at a time.
size_t FindBytePairPlain(std::string_view sText, size_t nFrom, size_t nLast, const BytePair& pair);

} // namespace text
