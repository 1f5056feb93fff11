// The accessor's own line readers of the settings file, and the operations on a family of
// numbered sections (head item: members item1, item2, ...).
//
// Lines are read with CR LF or LF alone as their end. A section header here is stricter than the
// private-profile layer's: the whole line, without blanks at its ends, must be "[name]".

#include "settings/IniAccess.h"

#include "platform/FileSystem.h"
#include "platform/PrivateProfile.h"
#include "text/Pattern.h"
#include "text/Text.h"

#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string_view>

namespace {

constexpr int64_t kMaxSettingsBytes = 16 * 1024 * 1024;

// The whole file; false when it cannot be read. A path with a NUL in it names no file.
bool ReadContent(const std::string& sPath, std::string& sContent)
{
    sContent.clear();
    if (sPath.find('\0') != std::string::npos)
        return false;
    int64_t nLength = 0;
    return platform::Fs().ReadFile(sPath, kMaxSettingsBytes, sContent, nLength).ok()
        && nLength <= kMaxSettingsBytes;
}

// The lines of a text without their line ends, CR LF or LF alone.
std::vector<std::string> SplitLines(const std::string& sContent)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < sContent.size()) {
        size_t lf = sContent.find('\n', start);
        size_t end = lf == std::string::npos ? sContent.size() : lf;
        size_t len = end - start;
        if (lf != std::string::npos && len > 0 && sContent[end - 1] == '\r')
            --len;
        lines.push_back(sContent.substr(start, len));
        start = end + 1;
    }
    return lines;
}

// The lines of the file; false when it cannot be read.
bool ReadLines(const std::string& sPath, std::vector<std::string>& lines)
{
    std::string sContent;
    if (!ReadContent(sPath, sContent)) {
        lines.clear();
        return false;
    }
    lines = SplitLines(sContent);
    return true;
}

bool IsSectionHeader(std::string_view sTrimmed)
{
    return sTrimmed.size() >= 3 && sTrimmed.front() == '[' && sTrimmed.back() == ']';
}

std::string_view SectionName(std::string_view sHeader)
{
    return sHeader.substr(1, sHeader.size() - 2);
}

// What the suffix of a section name says about its membership in a numbered family.
struct Member
{
    bool qualifies;
    int32_t number;
};

// The number at the start of the suffix, taken to the nearest whole number (a half to the even
// one); the suffix qualifies when it is exactly that number's decimal text. A number outside the
// 32-bit range is an error of the caller's data, reported as std::overflow_error.
Member ReadMember(std::string_view sSuffix, std::string_view sName)
{
    // nearbyint rounds in the default mode, to nearest with halves to even.
    double rounded = std::nearbyint(text::LeadingNumber(sSuffix));
    if (!(rounded >= static_cast<double>(INT32_MIN) && rounded <= static_cast<double>(INT32_MAX)))
        throw std::overflow_error("the number of the section \"" + std::string(sName)
                                  + "\" lies outside the 32-bit range");
    int32_t n = static_cast<int32_t>(rounded);
    return { sSuffix == text::DecimalText(n), n };
}

std::string_view Suffix(std::string_view sName, const std::string& sHead)
{
    return text::MidToEnd(sName, static_cast<int32_t>(sHead.size()) + 1);
}

// The content of the settings file after removing member nNum of the family sHead from the
// lines of the backup. Throws on an invalid pattern made from sHead and on a number beyond the
// 32-bit range.
std::string RenumberedContent(const std::vector<std::string>& lines, const std::string& sHead,
                              int32_t nNum)
{
    const std::string sPattern = text::UpperAscii(sHead) + "*";
    std::string sOut;
    bool bKeep = true;
    for (const std::string& line : lines) {
        std::string sLine(text::TrimBlanks(line));
        if (IsSectionHeader(sLine)) {
            bKeep = true;
            std::string sUpper = text::UpperAscii(SectionName(sLine));
            text::PatternResult r = text::MatchPattern(sUpper, sPattern);
            if (r == text::PatternResult::Invalid)
                throw std::invalid_argument("the head \"" + sHead + "\" is no valid pattern");
            if (r == text::PatternResult::Match) {
                Member m = ReadMember(Suffix(sUpper, sHead), sUpper);
                if (m.qualifies && m.number == nNum)
                    bKeep = false;
                else if (m.qualifies && m.number > nNum)
                    sLine = "[" + sHead + text::DecimalText(int64_t { m.number } - 1) + "]";
            }
        }
        if (bKeep) {
            sOut += sLine;
            sOut += "\r\n";
        }
    }
    return sOut;
}

std::string_view UpToNul(std::string_view s)
{
    return s.substr(0, s.find('\0'));
}

} // namespace

void IniAccess::CutNumSections(std::string sHead, int32_t nStart)
{
    std::vector<std::string> names;
    const int32_t nCount = GetSections(sHead + "*", names);
    for (int32_t i = 0; i < nCount; ++i) {
        const std::string& sName = names[static_cast<size_t>(i)];
        Member m = ReadMember(Suffix(sName, sHead), sName);
        if (m.qualifies && m.number >= nStart)
            (void)platform::DeleteProfileSection(UpToNul(sName), std::string(UpToNul(mIniFile)));
    }
}

void IniAccess::RemNumSection(std::string sHead, int32_t nNum)
{
    // The settings file keeps its name throughout: the backup is a copy written beside it, and
    // the new content replaces the file in one rename (ReplaceFile). So whatever fails, and
    // wherever the process dies, the file holds its old or its new content.
    platform::FileSystem& fs = platform::Fs();
    const std::string sBackup = mIniFile + ".old";
    std::string sOld;
    // A missing settings file, or a backup left from before: nothing is changed.
    if (!ReadContent(mIniFile, sOld) || fs.KindOf(sBackup) != platform::FileKind::Missing)
        return;
    if (fs.WriteNewFile(sBackup, sOld).ok()) {
        try {
            (void)platform::ReplaceFile(mIniFile, RenumberedContent(SplitLines(sOld), sHead, nNum));
        } catch (const std::exception&) {
            // An invalid pattern made from sHead, or a number beyond 32 bits: nothing changes.
        }
    }
    // Done or failed, the file is whole, and the backup is no longer needed. One that cannot
    // be deleted stays, and keeps later calls from changing anything until it is removed.
    (void)fs.RemoveFile(sBackup);
}

int32_t IniAccess::GetSections(std::string pattern, std::vector<std::string>& secname)
{
    pattern = text::UpperAscii(pattern);
    int32_t count = 0;
    secname.assign(1, std::string());
    std::vector<std::string> lines;
    if (!ReadLines(mIniFile, lines))
        return 0;
    for (const std::string& line : lines) {
        std::string_view t = text::TrimBlanks(line);
        if (!IsSectionHeader(t))
            continue;
        std::string_view name = SectionName(t);
        text::PatternResult r = text::MatchPattern(text::UpperAscii(name), pattern);
        // An invalid pattern ends the listing with what was found so far.
        if (r == text::PatternResult::Invalid)
            break;
        if (r == text::PatternResult::Match) {
            secname.resize(static_cast<size_t>(count) + 1);
            secname[static_cast<size_t>(count)] = std::string(name);
            ++count;
        }
    }
    return count;
}

int32_t IniAccess::GetKeys(std::string secname, std::vector<std::string>& keyname)
{
    std::string sHeader = "[";
    sHeader += text::UpperAscii(secname);
    sHeader += ']';
    int32_t count = 0;
    keyname.assign(1, std::string());
    std::vector<std::string> lines;
    if (!ReadLines(mIniFile, lines))
        return 0;
    size_t i = 0;
    while (i < lines.size() && text::UpperAscii(text::TrimBlanks(lines[i])) != sHeader)
        ++i;
    // Only the first header of that name: reading ends at the next header, whatever its name.
    for (++i; i < lines.size(); ++i) {
        std::string_view t = text::TrimBlanks(lines[i]);
        if (t.empty() || t.front() == ';')
            continue;
        if (t.front() == '[')
            break;
        size_t eq = t.find('=');
        if (eq == std::string_view::npos)
            continue;
        keyname.resize(static_cast<size_t>(count) + 1);
        keyname[static_cast<size_t>(count)] = std::string(text::TrimBlanks(t.substr(0, eq)));
        ++count;
    }
    return count;
}
