#pragma once
// SipHash, the keyed hash of short messages by Aumasson and Bernstein: without the 128-bit key,
// no one can choose texts that share a hash value, so a table keyed by it stays fast on texts
// a page chose to collide.

#include <cstdint>
#include <string_view>

namespace text {

struct SipKey
{
    uint64_t k0 = 0;
    uint64_t k1 = 0;
};

// SipHash-1-3 (one compression and three finalisation rounds): the variant hash tables use.
uint64_t SipHash13(const SipKey& key, std::string_view sText);

// SipHash-2-4, the variant of the original paper.
uint64_t SipHash24(const SipKey& key, std::string_view sText);

} // namespace text
