#include "url/DomainToAscii.h"

#include "platform/IdnaLibrary.h"
#include "text/AsciiBytes.h"

#include <unicode/utf8.h>

#include <vector>

namespace url {

namespace {

// Errors of the checks that host names of web addresses leave out: the hyphen rules and the
// DNS lengths (empty labels among them).
constexpr uint32_t kIgnoredErrors = UIDNA_ERROR_EMPTY_LABEL | UIDNA_ERROR_LABEL_TOO_LONG
    | UIDNA_ERROR_DOMAIN_NAME_TOO_LONG | UIDNA_ERROR_LEADING_HYPHEN | UIDNA_ERROR_TRAILING_HYPHEN
    | UIDNA_ERROR_HYPHEN_3_4;

// ICU's time grows with the square of a name's labels (each label it rewrites moves the rest of
// the name), so a longer name is handed over in pieces of whole labels of about this size.
constexpr size_t kPieceBytes = 4096;

// A label of Hebrew ("\u05D0", Punycode "xn--4db") that obeys the right-to-left rules; added to
// a piece, it makes ICU check that piece's labels as those of a right-to-left name.
constexpr std::string_view kRightToLeftLabel = ".\xD7\x90";
constexpr std::string_view kRightToLeftLabelAscii = ".xn--4db";

// ICU's functions and the one converter, made on first use (a name that is all ASCII never
// comes here); the converter holds no state between calls and may be used by several threads
// at once. pConverter is null when the library could not be loaded or the converter made, and
// sWhy then says which.
struct Idna
{
    const platform::IdnaApi* pApi = nullptr;
    const UIDNA* pConverter = nullptr;
    std::string sWhy;
};

const Idna& LoadedIdna()
{
    static const Idna idna = [] {
        Idna loaded;
        loaded.pApi = platform::LoadIdna(loaded.sWhy);
        if (!loaded.pApi)
            return loaded;
        UErrorCode status = U_ZERO_ERROR;
        // Nontransitional to Unicode as well: only ConvertedInPieces asks for Unicode, and the
        // transitional mapping would rewrite each "ß" in place, at a cost that grows with the
        // square of their number.
        UIDNA* p = loaded.pApi->uidna_openUTS46(UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ
                                                    | UIDNA_NONTRANSITIONAL_TO_ASCII
                                                    | UIDNA_NONTRANSITIONAL_TO_UNICODE,
                                                &status);
        if (U_SUCCESS(status))
            loaded.pConverter = p;
        else
            loaded.sWhy = std::string(platform::IdnaLibraryName()) + ": uidna_openUTS46 failed";
        return loaded;
    }();
    return idna;
}

bool IsAscii(std::string_view s)
{
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

using Convert
    = int32_t (*)(const UIDNA*, const char*, int32_t, char*, int32_t, UIDNAInfo*, UErrorCode*);

// s converted by ICU (to ASCII or to Unicode), or nothing on an error that counts; with
// bAnyErrors false, the text ICU writes despite errors in the name.
std::optional<std::string> Converted(const Idna& idna, Convert convert, std::string_view s,
                                     bool bAnyErrors = true)
{
    const UIDNA* pConverter = idna.pConverter;
    if (s.size() > INT32_MAX / 4)
        return std::nullopt;
    // Mapping can lengthen a name (one code point may become several); a second call with the
    // size the first one asked for covers every case.
    std::vector<char> out(s.size() * 2 + 64);
    for (int nTry = 0; nTry < 2; ++nTry) {
        UErrorCode status = U_ZERO_ERROR;
        UIDNAInfo info = UIDNA_INFO_INITIALIZER;
        const int32_t nLength
            = convert(pConverter, s.data(), static_cast<int32_t>(s.size()), out.data(),
                      static_cast<int32_t>(out.size()), &info, &status);
        if (status == U_BUFFER_OVERFLOW_ERROR && nTry == 0) {
            out.resize(static_cast<size_t>(nLength) + 1);
            continue;
        }
        if (U_FAILURE(status) || (bAnyErrors && (info.errors & ~kIgnoredErrors) != 0))
            return std::nullopt;
        return std::string(out.data(), static_cast<size_t>(nLength));
    }
    return std::nullopt;
}

// The length of the label separator (".", or U+3002, U+FF0E or U+FF61, which map to it) at
// s[i]; 0 when there is none.
size_t SeparatorAt(std::string_view s, size_t i)
{
    if (s[i] == '.')
        return 1;
    const std::string_view r = s.substr(i, 3);
    return r == "\xE3\x80\x82" || r == "\xEF\xBC\x8E" || r == "\xEF\xBD\xA1" ? 3 : 0;
}

// The name cut at label separators into pieces of at least kPieceBytes (the last may be
// shorter), without the separators cut at.
std::vector<std::string_view> Pieces(std::string_view s)
{
    std::vector<std::string_view> pieces;
    size_t nStart = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const size_t nSeparator = i - nStart >= kPieceBytes ? SeparatorAt(s, i) : 0;
        if (nSeparator) {
            pieces.push_back(s.substr(nStart, i - nStart));
            nStart = i + nSeparator;
            i = nStart - 1;
        }
    }
    pieces.push_back(s.substr(nStart));
    return pieces;
}

// Whether a text in Unicode holds a right-to-left letter or an Arabic digit, which makes the
// whole name one that the right-to-left rules apply to.
bool HoldsRightToLeft(const Idna& idna, std::string_view s)
{
    int32_t i = 0;
    const auto n = static_cast<int32_t>(s.size());
    while (i < n) {
        UChar32 c;
        U8_NEXT(s.data(), i, n, c);
        const UCharDirection d = idna.pApi->u_charDirection(c);
        if (d == U_RIGHT_TO_LEFT || d == U_RIGHT_TO_LEFT_ARABIC || d == U_ARABIC_NUMBER)
            return true;
    }
    return false;
}

// A long name converted piece by piece. The right-to-left rules are a matter of the whole
// name: when any piece holds right-to-left text, every piece is converted with a
// right-to-left label added, whose ASCII form is then dropped again.
std::optional<std::string> ConvertedInPieces(const Idna& idna,
                                             const std::vector<std::string_view>& pieces)
{
    bool bRightToLeft = false;
    for (size_t i = 0; i < pieces.size() && !bRightToLeft; ++i) {
        const std::optional<std::string> sUnicode
            = Converted(idna, idna.pApi->uidna_nameToUnicodeUTF8, pieces[i], false);
        bRightToLeft = sUnicode && HoldsRightToLeft(idna, *sUnicode);
    }
    std::string sOut;
    for (size_t i = 0; i < pieces.size(); ++i) {
        std::optional<std::string> sAscii;
        if (bRightToLeft) {
            std::string sPiece(pieces[i]);
            sPiece += kRightToLeftLabel;
            sAscii = Converted(idna, idna.pApi->uidna_nameToASCII_UTF8, sPiece);
            if (!sAscii || !sAscii->ends_with(kRightToLeftLabelAscii))
                return std::nullopt;
            sAscii->resize(sAscii->size() - kRightToLeftLabelAscii.size());
        } else {
            sAscii = Converted(idna, idna.pApi->uidna_nameToASCII_UTF8, pieces[i]);
            if (!sAscii)
                return std::nullopt;
        }
        if (i > 0)
            sOut += '.';
        sOut += *sAscii;
    }
    return sOut;
}

} // namespace

std::optional<std::string> DomainToAscii(std::string_view sDomain, std::string* pWhy)
{
    if (IsAscii(sDomain)) {
        std::string s(sDomain);
        for (char& c : s)
            c = text::LowerAscii(c);
        return s;
    }
    const Idna& idna = LoadedIdna();
    if (!idna.pConverter) {
        if (pWhy)
            *pWhy = idna.sWhy;
        return std::nullopt;
    }
    if (sDomain.size() <= kPieceBytes)
        return Converted(idna, idna.pApi->uidna_nameToASCII_UTF8, sDomain);
    return ConvertedInPieces(idna, Pieces(sDomain));
}

} // namespace url
