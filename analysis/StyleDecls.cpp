#include "analysis/StyleDecls.h"

#include "analysis/TagSearch.h"
#include "text/NearByte.h"
#include "text/Text.h"

namespace {

// The pieces of sText between the separator sep, in order, each with the characters of codes 0
// to 32 removed at both ends; adjacent separators give an empty piece, and an empty text one
// empty piece. The list split without quotes (String2Array with txtLim -1), read in place.
template<typename Visit> void ForEachPiece(std::string_view sText, char sep, Visit visit)
{
    auto visible = [](char c) { return static_cast<unsigned char>(c) > 32; };
    size_t nFrom = 0;
    for (;;) {
        const char* pSep = nFrom < sText.size()
            ? text::FindByteNear(sText.data() + nFrom, sText.data() + sText.size(), sep)
            : nullptr;
        const size_t nSep
            = pSep ? static_cast<size_t>(pSep - sText.data()) : std::string_view::npos;
        const size_t nStop = nSep == std::string_view::npos ? sText.size() : nSep;
        size_t a = nFrom;
        size_t b = nStop;
        while (a < b && !visible(sText[a]))
            ++a;
        while (b > a && !visible(sText[b - 1]))
            --b;
        visit(sText.substr(a, b - a));
        if (nSep == std::string_view::npos)
            return;
        nFrom = nSep + 1;
    }
}

constexpr std::string_view kUrl = "URL";

// 1-based position of the first "URL" in any case, 0 for none.
int32_t FindUrl(std::string_view sWord)
{
    for (size_t i = 0; i + 3 <= sWord.size(); ++i) {
        if ((sWord[i] | 0x20) == 'u' && LettersAt(sWord, i, kUrl))
            return static_cast<int32_t>(i) + 1;
    }
    return 0;
}

} // namespace

void ScanStyleDecls(std::string_view sDecls, TargetTally& css, int64_t nTimes)
{
    ForEachPiece(sDecls, ';', [&](std::string_view sDecl) {
        const int32_t c = text::InChr(1, sDecl, ':');
        if (c == 0)
            return;
        ForEachPiece(text::MidToEnd(sDecl, c + 1), ' ', [&](std::string_view sWord) {
            const int32_t u = FindUrl(sWord);
            if (u == 0)
                return;
            const std::string_view sUrl = UnwrapUrl(
                text::TrimBlanks(text::MidToEnd(sWord, u + static_cast<int32_t>(kUrl.size()))));
            if (!sUrl.empty())
                css.Count(sUrl, nTimes);
        });
    });
}

std::string_view UnwrapUrl(std::string_view sArg)
{
    if (sArg.size() < 2 || sArg.front() != '(' || sArg.back() != ')')
        return {};
    std::string_view inner = text::TrimBlanks(sArg.substr(1, sArg.size() - 2));
    if (inner.size() >= 2 && inner.front() == '\'' && inner.back() == '\'')
        inner = inner.substr(1, inner.size() - 2);
    return inner;
}
