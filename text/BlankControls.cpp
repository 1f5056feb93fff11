#include "text/BlankControls.h"

#if defined(__x86_64__) && !defined(__AVX2__)
#include <cpuid.h>
#endif

namespace text {

namespace {

// One pass does what replacing CR, then LF, then TAB does: each becomes a blank in place.
// Written without a branch, so that the compiler can do many characters at a time.
inline void BlankInPlace(std::span<char> sText)
{
    for (char& c : sText)
        c = ((c == '\r') | (c == '\n') | (c == '\t')) ? ' ' : c;
}

#if defined(__x86_64__) && !defined(__AVX2__)
// The same loop for processors with 32-byte vectors, chosen when the program runs.
__attribute__((target("avx2"))) void BlankInPlaceWide(std::span<char> sText)
{
    BlankInPlace(sText);
}

// Whether the processor has AVX2 and the system saves its 32-byte registers. Asked here, at the
// first page, rather than through the compiler's CPU model, whose constructor would run at every
// start of the program.
bool HasWideVectors()
{
    unsigned a, b, c, d;
    if (!__get_cpuid(1, &a, &b, &c, &d))
        return false;
    constexpr unsigned kOsXsave = 1u << 27, kAvx = 1u << 28;
    if ((c & (kOsXsave | kAvx)) != (kOsXsave | kAvx))
        return false;
    unsigned nLow, nHigh;
    __asm__("xgetbv" : "=a"(nLow), "=d"(nHigh) : "c"(0));
    constexpr unsigned kXmmAndYmm = 0x6;
    if ((nLow & kXmmAndYmm) != kXmmAndYmm)
        return false;
    if (!__get_cpuid_count(7, 0, &a, &b, &c, &d))
        return false;
    constexpr unsigned kAvx2 = 1u << 5;
    return (b & kAvx2) != 0;
}
#endif

} // namespace

void BlankControlChars(std::span<char> sText)
{
#if defined(__x86_64__) && !defined(__AVX2__)
    static const bool bWide = HasWideVectors();
    if (bWide) {
        BlankInPlaceWide(sText);
        return;
    }
#endif
    BlankInPlace(sText);
}

} // namespace text
