// Every operation reads the whole file and walks its lines as views into it; a change builds the
// new content in one string from slices of the old one, so no line becomes a string of its own.

#include "settings/PrivateProfile.h"

#include "settings/SettingsFile.h"
#include "settings/SettingsLines.h"
#include "text/Text.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace settings {

namespace {

// The first section of a name in a content: where its header line begins, where the line after
// the header begins, and where the section ends (the next header line, or the content's end).
struct SectionSpan
{
    size_t header;
    size_t body;
    size_t end;
};

std::optional<SectionSpan> FindSection(std::string_view sContent, std::string_view sSection)
{
    sSection = text::TrimBlanks(sSection);
    LineReader reader(sContent);
    for (Line line; reader.Next(line);) {
        ProfileLine p = ParseProfileLine(line.text);
        if (p.kind != LineKind::Header || !text::EqualsIgnoringCase(p.name, sSection))
            continue;
        SectionSpan span { line.begin, line.next, sContent.size() };
        while (reader.Next(line))
            if (ParseProfileLine(line.text).kind == LineKind::Header) {
                span.end = line.begin;
                break;
            }
        return span;
    }
    return std::nullopt;
}

// Within a section: the first entry of a key, and where a new entry goes: behind the last line
// that is neither empty nor a comment, so that empty lines and a comment that lead into the
// next section stay with it.
struct EntrySpot
{
    std::optional<Line> entry;
    size_t appendAt;
};

EntrySpot FindEntry(std::string_view sContent, const SectionSpan& section, std::string_view sKey)
{
    sKey = text::TrimBlanks(sKey);
    EntrySpot spot { std::nullopt, section.body };
    LineReader reader(sContent.substr(0, section.end), section.body);
    for (Line line; reader.Next(line);) {
        ProfileLine p = ParseProfileLine(line.text);
        if (p.kind == LineKind::Entry && text::EqualsIgnoringCase(p.name, sKey)) {
            spot.entry = line;
            return spot;
        }
        if (p.kind != LineKind::Comment && !text::TrimBlanks(line.text).empty())
            spot.appendAt = line.next;
    }
    return spot;
}

bool HasLineBreak(std::string_view s)
{
    return s.find_first_of("\r\n") != std::string_view::npos;
}

// Why a name would not read back as itself, or nullptr when it is fine.
const char* SectionProblem(std::string_view sSection)
{
    if (HasLineBreak(sSection))
        return "the section name holds a line break";
    if (sSection.find(']') != std::string_view::npos)
        return "the section name holds \"]\"";
    return nullptr;
}

const char* KeyProblem(std::string_view sKey)
{
    sKey = text::TrimBlanks(sKey);
    if (HasLineBreak(sKey))
        return "the key holds a line break";
    if (sKey.find('=') != std::string_view::npos)
        return "the key holds \"=\"";
    if (!sKey.empty() && (sKey[0] == ';' || sKey[0] == '['))
        return "the key begins with \";\" or \"[\"";
    return nullptr;
}

platform::Status Refused(const std::string& sFile, const char* sReason)
{
    return platform::Status::Error("write settings", sFile, sReason);
}

void AppendHeader(std::string& sOut, std::string_view sSection)
{
    sOut += '[';
    sOut += text::TrimBlanks(sSection);
    sOut += "]\r\n";
}

void AppendEntry(std::string& sOut, std::string_view sKey, std::string_view sValue)
{
    sOut += sKey;
    sOut += '=';
    AppendLine(sOut, sValue);
}

// Room for the old content, with every line end become CR LF, and a few more bytes.
std::string NewContent(std::string_view sOld, size_t nMore)
{
    // Capped at the largest file a rewrite may produce: a larger result is refused anyway.
    size_t nLineEnds = static_cast<size_t>(std::count(sOld.begin(), sOld.end(), '\n'));
    std::string s;
    s.reserve(std::min(sOld.size() + nLineEnds + 2, static_cast<size_t>(kMaxSettingsBytes))
              + nMore);
    return s;
}

platform::Status DeleteSection(platform::FileStore& disk, std::string_view sSection,
                               const std::string& sFile)
{
    SettingsFile file;
    if (platform::Status st = LoadSettingsFile(disk, sFile, file); !st.ok())
        return st;
    const std::string_view sOld = file.sContent;
    std::optional<SectionSpan> section = FindSection(sOld, sSection);
    if (!section)
        return platform::Status::Ok(); // a missing file has no section either, and is not created
    std::string sNew = NewContent(sOld, 0);
    AppendLines(sNew, sOld, 0, section->header);
    AppendLines(sNew, sOld, section->end, sOld.size());
    return StoreSettingsFile(disk, file, sNew);
}

} // namespace

int32_t GetPrivateProfileString(platform::FileStore& disk, std::string_view sSection,
                                std::string_view sKey, std::string_view sDefault,
                                std::span<char> buffer, const std::string& sFile)
{
    if (buffer.empty())
        return 0;
    std::string_view result = sDefault;
    SettingsFile file;
    if (LoadSettingsFile(disk, sFile, file).ok())
        if (std::optional<SectionSpan> section = FindSection(file.sContent, sSection))
            if (EntrySpot spot = FindEntry(file.sContent, *section, sKey); spot.entry)
                result = ParseProfileLine(spot.entry->text).value;
    size_t n = std::min(result.size(), buffer.size() - 1);
    // memmove: the default may lie in the caller's buffer itself.
    if (n > 0)
        std::memmove(buffer.data(), result.data(), n);
    buffer[n] = '\0';
    return static_cast<int32_t>(n);
}

platform::Status WritePrivateProfileString(platform::FileStore& disk, std::string_view sSection,
                                           std::optional<std::string_view> sKey,
                                           std::string_view sValue, const std::string& sFile)
{
    if (!sKey)
        return DeleteSection(disk, sSection, sFile);
    if (const char* problem = SectionProblem(sSection))
        return Refused(sFile, problem);
    if (const char* problem = KeyProblem(*sKey))
        return Refused(sFile, problem);
    if (HasLineBreak(sValue))
        return Refused(sFile, "the value holds a line break");

    SettingsFile file;
    if (platform::Status st = LoadSettingsFile(disk, sFile, file); !st.ok())
        return st;
    const std::string_view sOld = file.sContent;
    const std::string_view key = text::TrimBlanks(*sKey);
    std::string sNew = NewContent(sOld, sSection.size() + key.size() + sValue.size() + 8);
    std::optional<SectionSpan> section = FindSection(sOld, sSection);
    if (!section) {
        AppendLines(sNew, sOld, 0, sOld.size());
        AppendHeader(sNew, sSection);
        AppendEntry(sNew, key, sValue);
        return StoreSettingsFile(disk, file, sNew);
    }
    EntrySpot spot = FindEntry(sOld, *section, key);
    if (spot.entry) {
        AppendLines(sNew, sOld, 0, spot.entry->begin);
        // The key keeps the spelling it has in the file.
        AppendEntry(sNew, ParseProfileLine(spot.entry->text).name, sValue);
        AppendLines(sNew, sOld, spot.entry->next, sOld.size());
    } else {
        AppendLines(sNew, sOld, 0, spot.appendAt);
        AppendEntry(sNew, key, sValue);
        AppendLines(sNew, sOld, spot.appendAt, sOld.size());
    }
    return StoreSettingsFile(disk, file, sNew);
}

platform::Status WritePrivateProfileSection(platform::FileStore& disk, std::string_view sSection,
                                            std::string_view sEntries, const std::string& sFile)
{
    std::vector<std::string_view> entries;
    size_t nEntryBytes = 0;
    for (size_t pos = 0; pos < sEntries.size();) {
        size_t nul = sEntries.find('\0', pos);
        std::string_view entry
            = sEntries.substr(pos, nul == std::string_view::npos ? sEntries.npos : nul - pos);
        if (entry.empty())
            break;
        if (HasLineBreak(entry) || ParseProfileLine(entry).kind != LineKind::Entry)
            return Refused(sFile, "a text of the list is no key=value line");
        entries.push_back(entry);
        nEntryBytes += entry.size() + 2;
        pos = nul == std::string_view::npos ? sEntries.size() : nul + 1;
    }

    SettingsFile file;
    if (platform::Status st = LoadSettingsFile(disk, sFile, file); !st.ok())
        return st;
    const std::string_view sOld = file.sContent;
    std::string sNew = NewContent(sOld, sSection.size() + nEntryBytes + 4);
    std::optional<SectionSpan> section = FindSection(sOld, sSection);
    if (!section) {
        if (entries.empty())
            return platform::Status::Ok();
        if (const char* problem = SectionProblem(sSection))
            return Refused(sFile, problem);
        AppendLines(sNew, sOld, 0, sOld.size());
        AppendHeader(sNew, sSection);
        for (std::string_view entry : entries)
            AppendLine(sNew, entry);
        return StoreSettingsFile(disk, file, sNew);
    }
    AppendLines(sNew, sOld, 0, section->body);
    for (std::string_view entry : entries)
        AppendLine(sNew, entry);
    LineReader reader(sOld.substr(0, section->end), section->body);
    for (Line line; reader.Next(line);)
        if (ParseProfileLine(line.text).kind != LineKind::Entry)
            AppendLine(sNew, line.text);
    AppendLines(sNew, sOld, section->end, sOld.size());
    return StoreSettingsFile(disk, file, sNew);
}

} // namespace settings
