/*
 * Splits settings text into lines with a moving cursor, classifies single lines, and writes lines
 * back with uniform CR LF ends. AppendLines drives the reader over a stretch of the content and
 * copies each line out. The parsers keep no state, and lines and names are views, so the text
 * behind them must outlive them.
 */
#include "settings/SettingsLines.h"

#include "text/Text.h"

#include <cstring>

namespace settings {

bool LineReader::Next(Line& line)
{
    if (mPos >= mContent.size())
        return false;
    const char* base = mContent.data();
    // An empty line is taken without a search: a file of many of them is mostly line ends.
    const void* lf
        = base[mPos] == '\n' ? base + mPos : std::memchr(base + mPos, '\n', mContent.size() - mPos);
    size_t end = lf ? static_cast<size_t>(static_cast<const char*>(lf) - base) : mContent.size();
    size_t len = end - mPos;
    // A CR belongs to the line end only when an LF follows it.
    if (lf && len > 0 && base[end - 1] == '\r')
        --len;
    line.text = mContent.substr(mPos, len);
    line.begin = mPos;
    line.next = lf ? end + 1 : end;
    mPos = line.next;
    return true;
}

ProfileLine ParseProfileLine(std::string_view sLine)
{
    ProfileLine p;
    std::string_view t = text::TrimBlanks(sLine);
    if (t.empty())
        return p;
    if (t[0] == '[') {
        p.kind = LineKind::Header;
        // The second argument of substr is a length: in "[note] ; x" the bracket is at 5, so 4
        // characters are taken; without a bracket the rest of the line is the name.
        size_t close = t.find(']', 1);
        p.name
            = text::TrimBlanks(t.substr(1, close == std::string_view::npos ? t.npos : close - 1));
        return p;
    }
    if (t[0] == ';') {
        p.kind = LineKind::Comment;
        return p;
    }
    size_t eq = t.find('=');
    if (eq == std::string_view::npos)
        return p;
    p.kind = LineKind::Entry;
    p.name = text::TrimBlanks(t.substr(0, eq));
    p.value = text::TrimBlanks(t.substr(eq + 1));
    return p;
}

std::optional<std::string_view> StrictHeaderName(std::string_view sLine)
{
    std::string_view t = text::TrimBlanks(sLine);
    if (t.size() < 3 || t.front() != '[' || t.back() != ']')
        return std::nullopt;
    return t.substr(1, t.size() - 2);
}

void AppendLine(std::string& sOut, std::string_view sLine)
{
    sOut += sLine;
    sOut += "\r\n";
}

void AppendLines(std::string& sOut, std::string_view sContent, size_t nFrom, size_t nTo)
{
    // Only the end is cut off, so nFrom still counts from the start of sContent.
    LineReader reader(sContent.substr(0, nTo), nFrom);
    for (Line line; reader.Next(line);)
        AppendLine(sOut, line.text);
}

} // namespace settings
