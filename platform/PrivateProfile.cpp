// Every operation reads the whole file, works on its lines and, when it changes something, writes
// the whole file back with ReplaceFile. Settings files are small, and rewriting the whole file is
// what makes a write all or nothing.
//
// Lines that an operation does not touch keep their content byte for byte; only their line ends
// become CR LF.

#include "platform/PrivateProfile.h"

#include "platform/FileSystem.h"
#include "text/Text.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

namespace platform {

namespace {

// A settings file larger than this is not read; a write to it is refused rather than risk
// losing what lies beyond.
constexpr int64_t kMaxProfileBytes = 16 * 1024 * 1024;

enum class LineKind { Other, Header, Comment, Entry };

// What one line is, with the section name (Header) or the key and value (Entry), all without
// blanks at their ends.
struct ParsedLine
{
    LineKind kind = LineKind::Other;
    std::string_view name;
    std::string_view value;
};

ParsedLine Parse(std::string_view sLine)
{
    ParsedLine p;
    std::string_view t = text::TrimBlanks(sLine);
    if (t.empty())
        return p;
    if (t[0] == '[') {
        p.kind = LineKind::Header;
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

// The lines of a file without their line ends (LF, or CR LF). A last line without a line end
// counts; a line end at the very end of the file does not open another line.
std::vector<std::string> SplitLines(std::string_view sContent)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < sContent.size()) {
        size_t lf = sContent.find('\n', start);
        size_t end = lf == std::string_view::npos ? sContent.size() : lf;
        std::string_view line = sContent.substr(start, end - start);
        if (lf != std::string_view::npos && !line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.emplace_back(line);
        start = end + 1;
    }
    return lines;
}

std::string JoinLines(const std::vector<std::string>& lines)
{
    std::string s;
    for (const std::string& line : lines) {
        s += line;
        s += "\r\n";
    }
    return s;
}

// The content of the file; NotFound when it does not exist.
Status Load(const std::string& sFile, std::string& sContent)
{
    int64_t nLength = 0;
    Status st = Fs().ReadFile(sFile, kMaxProfileBytes, sContent, nLength);
    if (st.ok() && nLength > kMaxProfileBytes)
        return Status::Error("read settings", sFile, "the file is too large");
    return st;
}

// A settings file read for a change: its lines, and what it held before (a missing file is an
// empty one that does not exist yet).
struct Loaded
{
    std::string sOld;
    bool bExisted = false;
    std::vector<std::string> lines;
};

Status LoadForChange(const std::string& sFile, Loaded& file)
{
    Status st = Load(sFile, file.sOld);
    file.bExisted = !st.IsNotFound();
    if (!file.bExisted)
        file.sOld.clear();
    else if (!st.ok())
        return st;
    file.lines = SplitLines(file.sOld);
    return Status::Ok();
}

// Puts the changed lines in place; a file that would not change is not rewritten.
Status Store(const std::string& sFile, const Loaded& file)
{
    std::string sNew = JoinLines(file.lines);
    if (file.bExisted && sNew == file.sOld)
        return Status::Ok();
    return ReplaceFile(sFile, sNew);
}

// The first section of that name: the index of its header and the index behind its last line.
struct SectionRange
{
    size_t header;
    size_t end;
};

std::optional<SectionRange> FindSection(const std::vector<std::string>& lines,
                                        std::string_view sSection)
{
    sSection = text::TrimBlanks(sSection);
    for (size_t i = 0; i < lines.size(); ++i) {
        ParsedLine p = Parse(lines[i]);
        if (p.kind != LineKind::Header || !text::EqualsIgnoringCase(p.name, sSection))
            continue;
        size_t end = i + 1;
        while (end < lines.size() && Parse(lines[end]).kind != LineKind::Header)
            ++end;
        return SectionRange { i, end };
    }
    return std::nullopt;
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

Status Refused(const std::string& sFile, const char* sReason)
{
    return Status::Error("write settings", sFile, sReason);
}

std::string HeaderLine(std::string_view sSection)
{
    std::string sLine = "[";
    sLine += text::TrimBlanks(sSection);
    sLine += ']';
    return sLine;
}

// Where a new entry goes: behind the last line of the section that is neither empty nor a
// comment, so that empty lines and a comment that lead into the next section stay with it.
size_t AppendPosition(const std::vector<std::string>& lines, const SectionRange& range)
{
    size_t pos = range.header + 1;
    for (size_t i = range.header + 1; i < range.end; ++i) {
        ParsedLine p = Parse(lines[i]);
        if (p.kind != LineKind::Comment && !text::TrimBlanks(lines[i]).empty())
            pos = i + 1;
    }
    return pos;
}

} // namespace

int32_t ReadProfileString(std::string_view sSection, std::string_view sKey,
                          std::string_view sDefault, std::span<char> buffer,
                          const std::string& sFile)
{
    if (buffer.empty())
        return 0;
    std::string_view result = sDefault;
    std::string sContent;
    std::vector<std::string> lines;
    if (Load(sFile, sContent).ok()) {
        lines = SplitLines(sContent);
        if (std::optional<SectionRange> range = FindSection(lines, sSection)) {
            std::string_view key = text::TrimBlanks(sKey);
            for (size_t i = range->header + 1; i < range->end; ++i) {
                ParsedLine p = Parse(lines[i]);
                if (p.kind == LineKind::Entry && text::EqualsIgnoringCase(p.name, key)) {
                    result = p.value;
                    break;
                }
            }
        }
    }
    size_t n = std::min(result.size(), buffer.size() - 1);
    // memmove: the default may lie in the caller's buffer itself.
    if (n > 0)
        std::memmove(buffer.data(), result.data(), n);
    buffer[n] = '\0';
    return static_cast<int32_t>(n);
}

Status WriteProfileString(std::string_view sSection, std::string_view sKey, std::string_view sValue,
                          const std::string& sFile)
{
    if (const char* problem = SectionProblem(sSection))
        return Refused(sFile, problem);
    if (const char* problem = KeyProblem(sKey))
        return Refused(sFile, problem);
    if (HasLineBreak(sValue))
        return Refused(sFile, "the value holds a line break");

    Loaded file;
    if (Status st = LoadForChange(sFile, file); !st.ok())
        return st;
    std::vector<std::string>& lines = file.lines;

    std::string_view key = text::TrimBlanks(sKey);
    std::optional<SectionRange> range = FindSection(lines, sSection);
    if (!range) {
        lines.push_back(HeaderLine(sSection));
        lines.push_back(std::string(key) + "=" + std::string(sValue));
        return Store(sFile, file);
    }
    for (size_t i = range->header + 1; i < range->end; ++i) {
        ParsedLine p = Parse(lines[i]);
        if (p.kind == LineKind::Entry && text::EqualsIgnoringCase(p.name, key)) {
            // The key keeps the spelling it has in the file.
            lines[i] = std::string(p.name) + "=" + std::string(sValue);
            return Store(sFile, file);
        }
    }
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(AppendPosition(lines, *range)),
                 std::string(key) + "=" + std::string(sValue));
    return Store(sFile, file);
}

Status DeleteProfileSection(std::string_view sSection, const std::string& sFile)
{
    Loaded file;
    if (Status st = LoadForChange(sFile, file); !st.ok())
        return st;
    std::vector<std::string>& lines = file.lines;
    std::optional<SectionRange> range = FindSection(lines, sSection);
    if (!range)
        return Status::Ok(); // a missing file has no section either, and is not created
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(range->header),
                lines.begin() + static_cast<std::ptrdiff_t>(range->end));
    return Store(sFile, file);
}

Status WriteProfileSection(std::string_view sSection, std::string_view sEntries,
                           const std::string& sFile)
{
    std::vector<std::string> entries;
    for (size_t pos = 0; pos < sEntries.size();) {
        size_t nul = sEntries.find('\0', pos);
        std::string_view entry
            = sEntries.substr(pos, nul == std::string_view::npos ? sEntries.npos : nul - pos);
        if (entry.empty())
            break;
        if (HasLineBreak(entry) || Parse(entry).kind != LineKind::Entry)
            return Refused(sFile, "a text of the list is no key=value line");
        entries.emplace_back(entry);
        pos = nul == std::string_view::npos ? sEntries.size() : nul + 1;
    }

    Loaded file;
    if (Status st = LoadForChange(sFile, file); !st.ok())
        return st;
    std::vector<std::string>& lines = file.lines;

    std::optional<SectionRange> range = FindSection(lines, sSection);
    if (!range) {
        if (entries.empty())
            return Status::Ok();
        if (const char* problem = SectionProblem(sSection))
            return Refused(sFile, problem);
        lines.push_back(HeaderLine(sSection));
        lines.insert(lines.end(), entries.begin(), entries.end());
        return Store(sFile, file);
    }
    auto first = lines.begin() + static_cast<std::ptrdiff_t>(range->header + 1);
    auto last = lines.begin() + static_cast<std::ptrdiff_t>(range->end);
    auto kept = std::remove_if(
        first, last, [](const std::string& line) { return Parse(line).kind == LineKind::Entry; });
    lines.erase(kept, last);
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(range->header + 1), entries.begin(),
                 entries.end());
    return Store(sFile, file);
}

} // namespace platform
