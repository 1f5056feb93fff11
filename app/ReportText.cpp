#include "app/ReportText.h"

#include "text/Utf8.h"

#include <string_view>

QString DecodeReportBytes(const QByteArray& bytes)
{
    QString sText;
    sText.reserve(bytes.size());
    const std::string_view sBytes(bytes.constData(), static_cast<size_t>(bytes.size()));
    for (size_t i = 0; i < sBytes.size();) {
        // ASCII, most of a report, is taken without asking; 0 is a byte outside UTF-8.
        const auto c = static_cast<unsigned char>(sBytes[i]);
        const size_t nLen = c < 0x80 ? 1 : Utf8SequenceLength(sBytes, i);
        if (nLen <= 1) {
            sText += QChar(c); // ASCII, or a byte read as Latin-1
            ++i;
            continue;
        }
        const char32_t cp = Utf8CodePoint(sBytes.substr(i, nLen));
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
