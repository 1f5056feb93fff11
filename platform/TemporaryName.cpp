/*
 * Builds the two halves of a temporary file's name, the readable prefix and the random part.
 */
#include "platform/TemporaryName.h"

#include <algorithm>
#include <random>

namespace platform {

std::string TemporaryPrefix(std::string_view sName)
{
    constexpr std::string_view kDot = ".";
    constexpr std::string_view kTag = ".tmp-";
    // 255 - 1 - 5 - 12 leaves 237 bytes for the file's own name.
    constexpr size_t kRoom = kMaxNameBytes - kDot.size() - kTag.size() - kTemporaryRandomLength;
    std::string sPrefix(kDot);
    sPrefix += sName.substr(0, std::min(sName.size(), kRoom));
    sPrefix += kTag;
    return sPrefix;
}

std::string TemporaryRandomPart()
{
    std::random_device source;
    std::string sPart;
    uint64_t nBits = 0;
    int nHave = 0;
    while (sPart.size() < kTemporaryRandomLength) {
        // A draw of 32 bits gives five characters and leaves two bits for the next; twelve
        // characters take three draws.
        if (nHave < 6) {
            nBits |= static_cast<uint64_t>(source()) << nHave;
            nHave += 32;
        }
        sPart += kTemporaryCharacters[nBits & 63];
        nBits >>= 6;
        nHave -= 6;
    }
    return sPart;
}

} // namespace platform
