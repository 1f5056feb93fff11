#include "url/DomainToAscii.h"

#include "text/AsciiBytes.h"

#include <unicode/uidna.h>

#include <vector>

namespace url {

namespace {

// Errors of the checks that host names of web addresses leave out: the hyphen rules and the
// DNS lengths (empty labels among them).
constexpr uint32_t kIgnoredErrors = UIDNA_ERROR_EMPTY_LABEL | UIDNA_ERROR_LABEL_TOO_LONG
    | UIDNA_ERROR_DOMAIN_NAME_TOO_LONG | UIDNA_ERROR_LEADING_HYPHEN | UIDNA_ERROR_TRAILING_HYPHEN
    | UIDNA_ERROR_HYPHEN_3_4;

// The one converter, made on first use; it holds no state between calls and may be used by
// several threads at once. Null if it could not be made.
const UIDNA* Converter()
{
    static const UIDNA* pConverter = [] {
        UErrorCode status = U_ZERO_ERROR;
        UIDNA* p = uidna_openUTS46(
            UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ | UIDNA_NONTRANSITIONAL_TO_ASCII, &status);
        return U_SUCCESS(status) ? p : nullptr;
    }();
    return pConverter;
}

bool IsAscii(std::string_view s)
{
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

} // namespace

std::optional<std::string> DomainToAscii(std::string_view sDomain)
{
    if (IsAscii(sDomain)) {
        std::string s(sDomain);
        for (char& c : s)
            c = text::LowerAscii(c);
        return s;
    }
    const UIDNA* pConverter = Converter();
    if (!pConverter || sDomain.size() > INT32_MAX / 4)
        return std::nullopt;
    // Mapping can lengthen a name (one code point may become several); a second call with the
    // size the first one asked for covers every case.
    std::vector<char> out(sDomain.size() * 2 + 64);
    for (int nTry = 0; nTry < 2; ++nTry) {
        UErrorCode status = U_ZERO_ERROR;
        UIDNAInfo info = UIDNA_INFO_INITIALIZER;
        const int32_t nLength = uidna_nameToASCII_UTF8(
            pConverter, sDomain.data(), static_cast<int32_t>(sDomain.size()), out.data(),
            static_cast<int32_t>(out.size()), &info, &status);
        if (status == U_BUFFER_OVERFLOW_ERROR && nTry == 0) {
            out.resize(static_cast<size_t>(nLength) + 1);
            continue;
        }
        if (U_FAILURE(status) || (info.errors & ~kIgnoredErrors) != 0)
            return std::nullopt;
        return std::string(out.data(), static_cast<size_t>(nLength));
    }
    return std::nullopt;
}

} // namespace url
