#include "text/WideVectors.h"

#if defined(__x86_64__) && __has_include(<sys/platform/x86.h>)
#include <sys/platform/x86.h>
#define LINZOR_LIBC_CPU_FEATURES 1
#elif defined(__x86_64__)
#include <cpuid.h>
#endif

namespace text {

namespace {

bool AskWideVectors()
{
#if defined(__AVX2__)
    return true; // the whole program is built for them
#elif defined(LINZOR_LIBC_CPU_FEATURES)
    // "Active": the processor has AVX2 and the system saves the 32-byte registers.
    return CPU_FEATURE_ACTIVE(AVX2);
#elif defined(__x86_64__)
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
#else
    return false;
#endif
}

} // namespace

bool HasWideVectors()
{
    static const bool bWide = AskWideVectors();
    return bWide;
}

} // namespace text
