#include "analysis/CaseFind.h"

#include "text/BytePair.h"

#include <cstddef>

namespace {

// Bit 5 set for a letter of the pattern: ORing it into a text byte maps both cases of that
// letter, and only they, onto the pattern letter's lower-case code.
inline char FoldMask(char c)
{
    return (c >= 'A' && c <= 'Z') ? 0x20 : 0x00;
}

inline bool MatchesAt(const char* p, std::string_view sUpperFind)
{
    for (size_t k = 0; k < sUpperFind.size(); ++k) {
        const char c = sUpperFind[k];
        if (static_cast<char>(p[k] | FoldMask(c)) != static_cast<char>(c | FoldMask(c)))
            return false;
    }
    return true;
}

} // namespace

int32_t FindCase(std::string_view sText, int32_t iStart, std::string_view sUpperFind)
{
    const size_t nFrom = iStart < 1 ? 0 : static_cast<size_t>(iStart) - 1;
    const size_t m = sUpperFind.size();
    if (m == 0 || nFrom > sText.size() || sText.size() - nFrom < m)
        return 0;
    const size_t nLast = sText.size() - m; // last index where an occurrence may begin
    // Candidates must match the first and the last pattern byte; only they are compared whole.
    const char cFirst = sUpperFind.front();
    const char cEnd = sUpperFind.back();
    const char wEnd = static_cast<char>(cEnd | FoldMask(cEnd));
    const text::BytePair ends { static_cast<char>(cFirst | FoldMask(cFirst)),
                                FoldMask(cFirst),
                                { wEnd, wEnd, wEnd },
                                FoldMask(cEnd),
                                m - 1 };
    for (size_t i = nFrom; i <= nLast; ++i) {
        i = text::FindBytePair(sText, i, nLast, ends);
        if (i == std::string_view::npos)
            return 0;
        if (MatchesAt(sText.data() + i, sUpperFind))
            return static_cast<int32_t>(i) + 1;
    }
    return 0;
}
