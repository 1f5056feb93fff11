/*
 * Decodes bytes of mixed encoding in one pass: at each position a strict check looks for a UTF-8
 * sequence, and a byte that starts none is taken alone, so decoding resumes at the very next byte.
 */
#include "app/ReportText.h"

namespace {

// The length of the valid UTF-8 sequence at p (at most nLeft bytes there), 0 when there is
// none: the shortest form only, no surrogates, nothing above U+10FFFF.
int Utf8SequenceAt(const unsigned char* p, qsizetype nLeft, char32_t& cp)
{
    const unsigned char c = p[0];
    int nLen;
    char32_t nMin;
    if (c < 0x80) {
        cp = c;
        return 1;
    } else if (c >= 0xC2 && c <= 0xDF) {
        // C0 and C1 are left out: they could only start overlong forms of ASCII.
        nLen = 2, nMin = 0x80, cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        nLen = 3, nMin = 0x800, cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        nLen = 4, nMin = 0x10000, cp = c & 0x07;
    } else {
        return 0;
    }
    // Tested before the loop, which would otherwise read past the end.
    if (nLeft < nLen)
        return 0;
    for (int i = 1; i < nLen; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        // Six bits a step: E2 82 AC gives 0x2, 0x82, then 0x20AC.
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    // The lead byte cannot rule these out: E0 80 AF gives 0x2F, below 0x800.
    if (cp < nMin || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return nLen;
}

} // namespace

QString DecodeReportBytes(const QByteArray& bytes)
{
    QString sText;
    // Enough for any input, since no sequence yields more UTF-16 units than it has bytes.
    sText.reserve(bytes.size());
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype nSize = bytes.size();
    for (qsizetype i = 0; i < nSize;) {
        char32_t cp = 0;
        const int nLen = Utf8SequenceAt(p + i, nSize - i, cp);
        if (nLen == 0) {
            sText += QChar(p[i]); // Latin-1
            ++i;
            continue;
        }
        if (cp >= 0x10000) {
            sText += QChar(QChar::highSurrogate(cp));
            sText += QChar(QChar::lowSurrogate(cp));
        } else {
            sText += QChar(static_cast<char16_t>(cp));
        }
        i += nLen;
    }
    return sText;
}
