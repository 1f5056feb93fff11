// The accessor's own line readers of the settings file, and the operations on a family of
// numbered sections (head item: members item1, item2, ...).
//
// Lines are read by the settings file's one line reader (SettingsLines.h), whose strict header
// the listings and the rewrite use: the whole line, without blanks at its ends, must be
// "[name]". GetKeys stops at any line that begins with "[", as it always has.

#include "settings/IniAccess.h"

#include "platform/FileStore.h"
#include "settings/PrivateProfile.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsLines.h"
#include "text/Pattern.h"
#include "text/Text.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string_view>

namespace {

// The content of the settings file; false when it is missing or cannot be read.
bool ReadContent(platform::FileStore& disk, const std::string& sPath, settings::SettingsFile& file)
{
    return settings::LoadSettingsFile(disk, sPath, file).ok() && file.bExists;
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
std::string RenumberedContent(std::string_view sOld, const std::string& sHead, int32_t nNum)
{
    const std::string sPattern = text::UpperAscii(sHead) + "*";
    std::string sOut;
    sOut.reserve(std::min(sOld.size(), static_cast<size_t>(settings::kMaxSettingsBytes)));
    bool bKeep = true;
    settings::LineReader reader(sOld);
    for (settings::Line line; reader.Next(line);) {
        std::string_view sLine = text::TrimBlanks(line.text);
        std::string sRenamed; // a renumbered header, while sLine views it
        if (std::optional<std::string_view> name = settings::StrictHeaderName(sLine)) {
            bKeep = true;
            std::string sUpper = text::UpperAscii(*name);
            text::PatternResult r = text::MatchPattern(sUpper, sPattern);
            if (r == text::PatternResult::Invalid)
                throw std::invalid_argument("the head \"" + sHead + "\" is no valid pattern");
            if (r == text::PatternResult::Match) {
                Member m = ReadMember(Suffix(sUpper, sHead), sUpper);
                if (m.qualifies && m.number == nNum)
                    bKeep = false;
                else if (m.qualifies && m.number > nNum)
                    sLine = sRenamed
                        = "[" + sHead + text::DecimalText(int64_t { m.number } - 1) + "]";
            }
        }
        if (bKeep)
            settings::AppendLine(sOut, sLine);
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
        // No key: the whole section goes.
        if (m.qualifies && m.number >= nStart)
            (void)settings::WritePrivateProfileString(mDisk, UpToNul(sName), std::nullopt, {},
                                                      std::string(UpToNul(mIniFile)));
    }
}

void IniAccess::RemNumSection(std::string sHead, int32_t nNum)
{
    // The settings file keeps its name throughout: the backup is a copy written beside it, and
    // the new content replaces the file in one rename (StoreSettingsFile). So whatever fails,
    // and wherever the process dies, the file holds its old or its new content. When the file
    // is the user's link, backup and rewrite are those of the file it leads to.
    platform::FileStore& fs = mDisk;
    settings::SettingsFile file;
    if (!ReadContent(mDisk, mIniFile, file))
        return; // a missing or unreadable settings file: nothing is changed
    const std::string sBackup = file.sPath + ".old";
    // A backup left from before, also a link of that name that leads nowhere: nothing is
    // changed, and nothing planted there is deleted below.
    if (fs.KindOf(sBackup) != platform::FileKind::Missing || fs.FactsOf(sBackup).bLink)
        return;
    // The backup holds what the file holds: no more open to others than the file itself.
    if (fs.WriteNewFile(sBackup, file.sContent, file.nMode).ok()) {
        try {
            (void)settings::StoreSettingsFile(mDisk, file,
                                              RenumberedContent(file.sContent, sHead, nNum));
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
    settings::SettingsFile file;
    if (!ReadContent(mDisk, mIniFile, file))
        return 0;
    settings::LineReader reader(file.sContent);
    for (settings::Line line; reader.Next(line);) {
        std::optional<std::string_view> name = settings::StrictHeaderName(line.text);
        if (!name)
            continue;
        text::PatternResult r = text::MatchPattern(text::UpperAscii(*name), pattern);
        // An invalid pattern ends the listing with what was found so far.
        if (r == text::PatternResult::Invalid)
            break;
        if (r == text::PatternResult::Match) {
            secname.resize(static_cast<size_t>(count) + 1);
            secname[static_cast<size_t>(count)] = std::string(*name);
            ++count;
        }
    }
    return count;
}

int32_t IniAccess::GetKeys(std::string secname, std::vector<std::string>& keyname)
{
    int32_t count = 0;
    keyname.assign(1, std::string());
    settings::SettingsFile file;
    if (!ReadContent(mDisk, mIniFile, file))
        return 0;
    settings::LineReader reader(file.sContent);
    settings::Line line;
    // The first line that is exactly "[secname]", ignoring case, blanks at its ends trimmed.
    for (;;) {
        if (!reader.Next(line))
            return 0;
        std::string_view t = text::TrimBlanks(line.text);
        if (t.size() == secname.size() + 2 && t.front() == '[' && t.back() == ']'
            && text::EqualsIgnoringCase(t.substr(1, secname.size()), secname))
            break;
    }
    // Only the first header of that name: reading ends at the next header, whatever its name.
    while (reader.Next(line)) {
        std::string_view t = text::TrimBlanks(line.text);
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
