#include "text/BlankControls.h"

#include "text/WideVectors.h"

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
#endif

} // namespace

void BlankControlChars(std::span<char> sText)
{
#if defined(__x86_64__) && !defined(__AVX2__)
    if (HasWideVectors()) {
        BlankInPlaceWide(sText);
        return;
    }
#endif
    BlankInPlace(sText);
}

} // namespace text
