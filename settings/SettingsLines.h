#pragma once
// The line format of the settings file, read in one place for every operation on it.
//
// The content is split into lines at LF; a CR right before the LF belongs to the line end, which
// is not part of the line. A last line without a line end counts; a line end at the very end of
// the content opens no further line. Lines are views into the content: walking a file costs no
// memory beyond the content itself.
//
// Two readings of a line exist, and they differ on purpose:
// - ParseProfileLine, the entry layer's reading (PrivateProfile.h): after blanks, "[" begins a
//   section header named by what lies up to the next "]" (text after it does not count), ";"
//   begins a comment, and any other line holding "=" is an entry.
// - StrictHeaderName, the section listings' reading (GetSections, RemNumSection): only a line
//   that is "[name]" as a whole, without blanks at its ends and at least 3 characters long, is a
//   section header; "[note] ; text" and "[]" are not.
// Every rewrite puts each line back with CR LF (AppendLine).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace settings {

// The largest settings file that is read, and the largest that a rewrite may produce: a rewrite
// that would grow past it (every LF-only line end becomes CR LF) is refused, so that what was
// written can always be read again.
inline constexpr int64_t kMaxSettingsBytes = 16 * 1024 * 1024;

// One line: its text without the line end, where it begins in the content, and where the next
// line begins (behind its line end).
struct Line
{
    std::string_view text;
    size_t begin = 0;
    size_t next = 0;
};

// The lines of a content, one after the other.
class LineReader
{
public:
    explicit LineReader(std::string_view sContent, size_t nFrom = 0)
        : mContent(sContent), mPos(nFrom)
    { }

    // The next line; false behind the last one.
    bool Next(Line& line);

private:
    std::string_view mContent;
    size_t mPos;
};

enum class LineKind { Other, Header, Comment, Entry };

// A line as the entry layer reads it, with the section name (Header) or the key and value
// (Entry), each without blanks (code 32) at its ends.
struct ProfileLine
{
    LineKind kind = LineKind::Other;
    std::string_view name;
    std::string_view value;
};

ProfileLine ParseProfileLine(std::string_view sLine);

// The section name of a strict header line (see above; blanks inside the brackets are kept),
// or nothing when the line is no such header.
std::optional<std::string_view> StrictHeaderName(std::string_view sLine);

// Appends sLine and CR LF.
void AppendLine(std::string& sOut, std::string_view sLine);

// Appends the lines of sContent from nFrom up to nTo (both at line starts, or at the end), each
// with CR LF.
void AppendLines(std::string& sOut, std::string_view sContent, size_t nFrom, size_t nTo);

} // namespace settings
