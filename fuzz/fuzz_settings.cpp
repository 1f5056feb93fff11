// The private-profile layer and IniAccess on an arbitrary settings file and a sequence of
// operations, each checked against a plain model of the file's lines: a written entry reads back
// as written (trimmed, at most 259 characters), and no other line changes; a cleared section
// keeps its header and every line but its entries; a deleted section loses exactly its lines;
// the listings give what a plain reading of the lines gives; a failed write leaves the file as
// it was, with no temporary file left behind.
//
// Input: the settings file, a line "%%", then one operation a line, fields separated by "|":
//   W section|key|value   R section|key|default   C section (ClearSection)
//   D section (section deletion)   S pattern (GetSections)   K section (GetKeys)
//   X head|n (CutNumSections)   N head|n (RemNumSection)
//   ! (the next operation's file write fails)   Z (the file is deleted)   B (a backup exists)

#include "fuzz/FuzzCheck.h"
#include "platform/MemoryDisk.h"
#include "settings/IniAccess.h"
#include "settings/PrivateProfile.h"
#include "text/Pattern.h"
#include "text/Text.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

// kBackup is built from kIni, so kIni has to be defined first. The folder part must be the one
// that LLVMFuzzerTestOneInput adds to the memory disk.
const std::string kIni = "/fuzz/Linzor.ini";
const std::string kBackup = kIni + ".old";

using Lines = std::vector<std::string>;

// Cuts a text at its first NUL, as a C string would end. Without a NUL, find gives npos and the
// whole text comes back.
std::string_view UpToNul(std::string_view s)
{
    return s.substr(0, s.find('\0'));
}

std::string Trim(std::string_view s)
{
    return std::string(text::TrimBlanks(s));
}

// The file's lines: split at LF, a CR before the LF dropped, a last line end opening no line.
Lines Split(std::string_view s)
{
    Lines out;
    size_t start = 0;
    // A text ending in LF leaves start at the size, so "a\n" gives one line and "\n" gives one
    // empty line. An empty text gives no lines at all.
    while (start < s.size()) {
        size_t lf = s.find('\n', start);
        size_t end = lf == std::string_view::npos ? s.size() : lf;
        std::string line(s.substr(start, end - start));
        // The CR goes only where an LF followed it; a last line without LF keeps its CR as part of
        // the text.
        if (lf != std::string_view::npos && !line.empty() && line.back() == '\r')
            line.pop_back();
        out.push_back(line);
        start = end + 1;
    }
    return out;
}

// Ends every line with CR LF, the last one too. It is not the exact reverse of Split, which also
// accepts a plain LF; the 'N' step uses it to compare whole files byte for byte.
std::string Join(const Lines& lines)
{
    std::string s;
    for (const std::string& l : lines)
        s += l + "\r\n";
    return s;
}

// The layer's reading of a line: a header is a line beginning (after blanks) with "[", named by
// what lies up to the next "]"; a comment begins with ";"; an entry holds an "=".
struct Line
{
    enum Kind { Other, Header, Comment, Entry } kind = Other;
    std::string name, value;
};

// Classifies one line after trimming it. A blank line, or one with no "[", ";" or "=" to mark it,
// stays Other with an empty name and value.
Line Read(std::string_view raw)
{
    Line l;
    std::string t = Trim(raw);
    if (t.empty())
        return l;
    if (t[0] == '[') {
        // A header need not be closed, and text after the "]" is ignored: "[ A ]x" is named "A"
        // and "[abc" is named "abc". StrictHeader below is narrower, so the two must not be
        // exchanged.
        size_t close = t.find(']', 1);
        l.kind = Line::Header;
        l.name = Trim(t.substr(1, close == std::string::npos ? std::string::npos : close - 1));
    } else if (t[0] == ';') {
        // Tested before the search for "=", so ";a=b" is a comment and not an entry.
        l.kind = Line::Comment;
    } else if (size_t eq = t.find('='); eq != std::string::npos) {
        // The first "=" divides the line: "a=b=c" has the name "a" and the value "b=c".
        l.kind = Line::Entry;
        l.name = Trim(t.substr(0, eq));
        l.value = Trim(t.substr(eq + 1));
    }
    return l;
}

// A section as line indexes: header is its header line and end is one past its last line, so the
// body runs from header + 1 up to but not including end.
struct Range
{
    size_t header, end;
};

// Finds the first section of that name, ignoring case and outer blanks. Later sections with the
// same name are not looked at, so every caller works on the first one alone.
std::optional<Range> FirstSection(const Lines& lines, std::string_view sSection)
{
    std::string want = Trim(sSection);
    for (size_t i = 0; i < lines.size(); ++i) {
        Line l = Read(lines[i]);
        if (l.kind != Line::Header || !text::EqualsIgnoringCase(l.name, want))
            continue;
        size_t end = i + 1;
        // Any header ends the section, even one that repeats the same name.
        while (end < lines.size() && Read(lines[end]).kind != Line::Header)
            ++end;
        return Range { i, end };
    }
    return std::nullopt;
}

// Index of the first entry of that key in the section, if any.
std::optional<size_t> FirstEntry(const Lines& lines, const Range& r, std::string_view sKey)
{
    // With a key given twice in a section, the earlier line counts, for reads as well as for the
    // entry a write replaces.
    std::string want = Trim(sKey);
    for (size_t i = r.header + 1; i < r.end; ++i) {
        Line l = Read(lines[i]);
        if (l.kind == Line::Entry && text::EqualsIgnoringCase(l.name, want))
            return i;
    }
    return std::nullopt;
}

// What ReadEntry must return for the lines (nullopt: the file is missing).
std::string ExpectedRead(const std::optional<Lines>& lines, std::string_view S, std::string_view K,
                         std::string_view D)
{
    // The default stands unless file, section and key are all found. An entry with an empty value
    // therefore reads as empty text, not as the default.
    std::string v(UpToNul(D));
    if (lines)
        if (auto r = FirstSection(*lines, UpToNul(S)))
            if (auto e = FirstEntry(*lines, *r, UpToNul(K)))
                v = Read((*lines)[*e]).value;
    // The cut to 259 characters comes before the trimming, so blanks that the cut leaves at the
    // end are dropped as well. The default goes through the same steps as a stored value.
    return Trim(UpToNul(v.substr(0, 259)));
}

bool HasBreak(std::string_view s)
{
    return s.find_first_of("\r\n") != std::string_view::npos;
}

// The names the layer refuses, so that every name written reads back as itself.
bool Refused(std::string_view S, std::string_view K, std::string_view V)
{
    // The key is trimmed first because its first character decides how the line reads: " ;a" would
    // be read back as a comment. An empty key is not refused here, hence the test before k[0].
    std::string k = Trim(K);
    return HasBreak(S) || S.find(']') != std::string_view::npos || HasBreak(k)
        || k.find('=') != std::string::npos || (!k.empty() && (k[0] == ';' || k[0] == '['))
        || HasBreak(V);
}

bool SameExcept(const Lines& a, const Lines& b, size_t at)
{
    // b is a with one line inserted at `at`.
    if (b.size() != a.size() + 1)
        return false;
    // With at = 1 and two old lines, a[0] is compared with b[0] and a[1] with b[2], which leaves
    // b[1] as the new line. at may equal a.size(), which means a line added at the end.
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i < at ? i : i + 1])
            return false;
    return true;
}

// The strict header of the section readers: the trimmed line is "[name]", at least 3 long.
std::optional<std::string> StrictHeader(std::string_view raw)
{
    // The name is not trimmed and may hold a "]": "[ a ]" gives " a " and "[a]b]" gives "a]b".
    // "[]" and "[a]x" are no headers here, though Read takes both as such.
    std::string t = Trim(raw);
    if (t.size() >= 3 && t.front() == '[' && t.back() == ']')
        return t.substr(1, t.size() - 2);
    return std::nullopt;
}

Lines ExpectedSections(const Lines& lines, const std::string& pattern)
{
    Lines out;
    for (const std::string& l : lines)
        if (auto name = StrictHeader(l)) {
            // Both sides are turned to upper case so that case does not matter, while the name is
            // listed in the file's own spelling and as often as it occurs.
            auto r = text::MatchPattern(text::UpperAscii(*name), text::UpperAscii(pattern));
            if (r == text::PatternResult::Invalid)
                break;
            if (r == text::PatternResult::Match)
                out.push_back(*name);
        }
    return out;
}

Lines ExpectedKeys(const Lines& lines, const std::string& sec)
{
    Lines out;
    // The whole trimmed line must equal the bracketed name apart from case, so "[sec]x" does not
    // open the section here although FirstSection would accept it.
    std::string header = "[" + text::UpperAscii(sec) + "]";
    size_t i = 0;
    while (i < lines.size() && text::UpperAscii(Trim(lines[i])) != header)
        ++i;
    // Steps past the header. If none was found, i is already at the line count and the loop does
    // not run, which gives an empty list.
    for (++i; i < lines.size(); ++i) {
        std::string t = Trim(lines[i]);
        if (t.empty() || t[0] == ';')
            continue;
        // Any line beginning with "[" ends the section here, closed or not.
        if (t[0] == '[')
            break;
        if (size_t eq = t.find('='); eq != std::string::npos)
            out.push_back(Trim(t.substr(0, eq)));
    }
    return out;
}

// A member's suffix is the exact decimal text of a 32-bit number.
std::optional<int32_t> MemberNumber(std::string_view suffix)
{
    // Eleven characters are the length of "-2147483648", the longest 32-bit number, so the
    // conversion below cannot overflow 64 bits.
    if (suffix.empty() || suffix.size() > 11)
        return std::nullopt;
    std::string_view digits = suffix[0] == '-' ? suffix.substr(1) : suffix;
    // Refuses spellings that std::to_string would not produce, such as "07" and "-0", while "0"
    // passes. Sections with such suffixes are not members and stay as they are.
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos
        || (digits[0] == '0' && (digits.size() > 1 || suffix[0] == '-')))
        return std::nullopt;
    long long n = std::strtoll(std::string(suffix).c_str(), nullptr, 10);
    if (n < INT32_MIN || n > INT32_MAX)
        return std::nullopt;
    return static_cast<int32_t>(n);
}

bool Overflows(std::string_view suffix)
{
    // The number is rounded before the range test: 2147483647.4 becomes 2147483647 and fits,
    // 2147483648 does not. The test is negated so that a NaN counts as overflow too.
    double r = std::nearbyint(text::LeadingNumber(suffix));
    return !(r >= INT32_MIN && r <= INT32_MAX);
}

// Cuts by the length of head without comparing the characters; callers pass names that already
// matched head followed by "*". A name no longer than head has an empty suffix.
std::string Suffix(const std::string& name, const std::string& head)
{
    return name.size() > head.size() ? name.substr(head.size()) : std::string();
}

void CheckList(const Lines& want, int32_t count, const std::vector<std::string>& got,
               const char* what)
{
    FUZZ_CHECK(count == static_cast<int32_t>(want.size()), "%s counted %d, expected %zu", what,
               count, want.size());
    // An empty result must still hold one element, with a count of 0; what that element contains
    // is not checked.
    FUZZ_CHECK(got.size() == std::max<size_t>(want.size(), 1), "%s list of %zu", what, got.size());
    for (size_t i = 0; i < want.size(); ++i)
        FUZZ_CHECK(got[i] == want[i], "%s element %zu is '%s', expected '%s'", what, i,
                   got[i].c_str(), want[i].c_str());
}

// One fuzz run: a memory disk, the IniAccess working on it and the memory of a backup. Step notes
// the file's state, performs one operation on the real code, works out the same change on the
// plain lines and compares. Each step starts from what the real code left, not from the model's
// result.
struct Run
{
    platform::MemoryDisk fs;
    // Built from fs, so fs must stay declared above it.
    IniAccess ini { fs };

    // nullopt means that the file is missing; an empty file gives an empty list instead, and
    // ExpectFile tells the two apart.
    std::optional<Lines> Current()
    {
        auto it = fs.mFiles.find(kIni);
        if (it == fs.mFiles.end())
            return std::nullopt;
        return Split(it->second);
    }

    // Compares lines and not bytes, so a change from LF to CR LF passes here. The line ends are
    // checked at the end of Step.
    void ExpectFile(const std::optional<Lines>& want, const char* op)
    {
        std::optional<Lines> got = Current();
        FUZZ_CHECK(got.has_value() == want.has_value(), "%s: the file %s", op,
                   want ? "vanished" : "appeared");
        if (want)
            FUZZ_CHECK(*got == *want, "%s: the file's lines are not the expected ones", op);
    }

    void Step(char op, const std::vector<std::string>& f, bool failing)
    {
        // Kept as raw bytes beside the lines in old, because a failed write may not change even a
        // line end. The count comes first since operator[] would create a missing file.
        const std::optional<std::string> before
            = fs.mFiles.count(kIni) ? std::optional(fs.mFiles[kIni]) : std::nullopt;
        std::optional<Lines> old = Current();
        // A field that the input leaves out counts as empty text.
        auto arg = [&](size_t i) { return i < f.size() ? f[i] : std::string(); };
        // Text without a number gives 0, and larger values are clamped: "99999999999" becomes
        // 2147483647.
        auto num = [&](size_t i) {
            long long n = std::strtoll(arg(i).c_str(), nullptr, 10);
            return static_cast<int32_t>(
                std::max<long long>(INT32_MIN, std::min<long long>(n, INT32_MAX)));
        };
        std::optional<Lines> want = old; // what the file must hold afterwards
        bool exact = true; // false: checked by its own rule below

        switch (op) {
        case 'W': {
            std::string S(UpToNul(arg(0))), K(UpToNul(arg(1)));
            // The model cuts the value at 259 characters first and at a NUL after that.
            std::string V(UpToNul(arg(2).substr(0, 259)));
            ini.WriteEntry(arg(0), arg(1), arg(2));
            // Leaving here keeps want equal to old and exact set, so a refused or failed write
            // must leave the lines as they were, and a missing file must stay missing.
            if (failing || Refused(S, K, V))
                break;
            // The place of a new entry within its section is left open, so the lines are checked
            // below case by case and not against one expected file.
            exact = false;
            FUZZ_CHECK(ini.ReadEntry(arg(0), arg(1), "\x01") == Trim(V),
                       "a written entry does not read back");
            // A write to a missing file is judged as a write to an empty one.
            Lines o = old.value_or(Lines {});
            std::optional<Lines> now = Current();
            FUZZ_CHECK(now.has_value(), "a written file is missing");
            const Lines& n = *now;
            // Reads the line instead of comparing its text, so the key's case and the blanks
            // around "=" are free.
            auto isEntry = [&](const std::string& l) {
                Line p = Read(l);
                return p.kind == Line::Entry && text::EqualsIgnoringCase(p.name, Trim(K))
                    && p.value == Trim(V);
            };
            auto r = FirstSection(o, S);
            if (r && FirstEntry(o, *r, K)) {
                size_t e = *FirstEntry(o, *r, K);
                FUZZ_CHECK(n.size() == o.size() && isEntry(n[e]), "entry not replaced in place");
                for (size_t i = 0; i < o.size(); ++i)
                    FUZZ_CHECK(i == e || n[i] == o[i], "line %zu changed by a write", i);
            } else if (r) {
                bool found = false;
                // r->end is included because the new entry may follow the section's last line.
                // n[p] is read only after SameExcept has shown that n is one line longer than o,
                // which keeps p in range.
                for (size_t p = r->header + 1; p <= r->end && !found; ++p)
                    found = SameExcept(o, n, p) && isEntry(n[p]);
                FUZZ_CHECK(found, "entry not added inside its section, or other lines changed");
            } else {
                // A section not found before must come at the very end: its header, then its
                // entry, with no blank line between.
                FUZZ_CHECK(n.size() == o.size() + 2, "a new section must add two lines");
                for (size_t i = 0; i < o.size(); ++i)
                    FUZZ_CHECK(n[i] == o[i], "line %zu changed by a write", i);
                Line h = Read(n[o.size()]);
                FUZZ_CHECK(h.kind == Line::Header && text::EqualsIgnoringCase(h.name, Trim(S))
                               && isEntry(n[o.size() + 1]),
                           "the new section is not header and entry");
            }
            break;
        }
        case 'R': {
            std::string got = ini.ReadEntry(arg(0), arg(1), arg(2));
            FUZZ_CHECK(got == ExpectedRead(old, arg(0), arg(1), arg(2)), "ReadEntry gave '%s'",
                       got.c_str());
            break;
        }
        case 'C': {
            ini.ClearSection(arg(0));
            if (failing || !old)
                break;
            if (auto r = FirstSection(*old, UpToNul(arg(0)))) {
                // Copies everything up to and including the header, then the section's lines that
                // are no entries, then all that follows the section.
                Lines n(old->begin(), old->begin() + static_cast<std::ptrdiff_t>(r->header) + 1);
                for (size_t i = r->header + 1; i < r->end; ++i)
                    if (Read((*old)[i]).kind != Line::Entry)
                        n.push_back((*old)[i]);
                n.insert(n.end(), old->begin() + static_cast<std::ptrdiff_t>(r->end), old->end());
                want = n;
            }
            break;
        }
        case 'D': {
            // std::nullopt as the key asks for deletion of the whole section; only the first
            // section of that name is expected to go.
            std::string S(UpToNul(arg(0)));
            (void)settings::WritePrivateProfileString(fs, S, std::nullopt, {}, kIni);
            if (failing || !old)
                break;
            if (auto r = FirstSection(*old, S)) {
                want->erase(want->begin() + static_cast<std::ptrdiff_t>(r->header),
                            want->begin() + static_cast<std::ptrdiff_t>(r->end));
            }
            break;
        }
        case 'S': {
            // The list starts with an element in it, so a call that appended names to it would
            // fail the size check in CheckList.
            std::vector<std::string> got { "left over" };
            int32_t n = ini.GetSections(arg(0), got);
            CheckList(old ? ExpectedSections(*old, arg(0)) : Lines {}, n, got, "GetSections");
            break;
        }
        case 'K': {
            std::vector<std::string> got { "left over" };
            int32_t n = ini.GetKeys(arg(0), got);
            CheckList(old ? ExpectedKeys(*old, arg(0)) : Lines {}, n, got, "GetKeys");
            break;
        }
        case 'X': {
            const std::string head = arg(0);
            const int32_t nStart = num(1);
            Lines names = old ? ExpectedSections(*old, head + "*") : Lines {};
            bool overflow = false;
            // The names are taken in file order from the list made before any deletion. A number
            // out of range ends the walk, and the sections erased before it stay erased.
            for (const std::string& name : names) {
                if (Overflows(Suffix(name, head))) {
                    overflow = true;
                    break;
                }
                auto m = MemberNumber(Suffix(name, head));
                // Searches the shrinking list by name each time. With nStart 2 and two sections
                // "[P3]", the name comes up twice and both are erased, one per pass.
                if (m && *m >= nStart && !failing)
                    if (auto r = FirstSection(*want, UpToNul(name)))
                        want->erase(want->begin() + static_cast<std::ptrdiff_t>(r->header),
                                    want->begin() + static_cast<std::ptrdiff_t>(r->end));
            }
            try {
                ini.CutNumSections(head, nStart);
                FUZZ_CHECK(!overflow, "CutNumSections passed over a number beyond 32 bits");
            } catch (const std::overflow_error&) {
                FUZZ_CHECK(overflow, "CutNumSections threw without a number beyond 32 bits");
                exact = false; // the sections before the failing one are gone, as intended
            }
            if (failing)
                exact = false; // each deletion is a write of its own; the first one failed
            break;
        }
        case 'N': {
            const std::string head = arg(0);
            const int32_t nNum = num(1);
            ini.RemNumSection(head, nNum);
            FUZZ_CHECK(fs.mFiles.count(kBackup) == 0 || !old || mBackupBefore,
                       "RemNumSection left its backup behind");
            // The same rule as for a failed write applies when a backup already exists:
            // RemNumSection must leave the settings file's lines unchanged.
            if (failing || !old || mBackupBefore)
                break;
            Lines n;
            // keep starts true so that lines before the first header survive. It changes only at a
            // strict header, so a line such as "[a]x" inside a dropped section is dropped with it.
            bool keep = true, fails = false;
            for (const std::string& raw : *old) {
                std::string line = Trim(raw);
                if (auto name = StrictHeader(line)) {
                    keep = true;
                    std::string upper = text::UpperAscii(*name);
                    auto r = text::MatchPattern(upper, text::UpperAscii(head) + "*");
                    if (r == text::PatternResult::Invalid) {
                        fails = true;
                        break;
                    }
                    if (r == text::PatternResult::Match) {
                        // Matching is done in upper case, but a renumbered header is written with
                        // head as the caller spelled it.
                        std::string suffix = Suffix(upper, head);
                        if (Overflows(suffix)) {
                            fails = true;
                            break;
                        }
                        auto m = MemberNumber(suffix);
                        // With nNum 3, "[P3]" and its lines go, "[P4]" becomes "[P3]" and "[P2]"
                        // stays. Every section numbered 3 is dropped, not just the first.
                        if (m && *m == nNum)
                            keep = false;
                        else if (m && *m > nNum)
                            line = "[" + head + std::to_string(int64_t { *m } - 1) + "]";
                    }
                }
                if (keep)
                    n.push_back(line);
            }
            // On an invalid pattern or a number out of range, want is still the old lines, so
            // nothing may have been changed.
            if (!fails) {
                want = n;
                // The whole file is expected in rewritten form, each kept line trimmed and ended
                // by CR LF, even if no section had the number.
                FUZZ_CHECK(fs.mFiles[kIni] == Join(n), "RemNumSection wrote other bytes");
            }
            break;
        }
        case 'Z':
            fs.mFiles.erase(kIni);
            want.reset();
            break;
        case 'B':
            fs.mFiles[kBackup] = "backup";
            mBackupBefore = true;
            break;
        default:
            // An unknown letter does nothing, so the checks below are skipped.
            return;
        }
        if (exact)
            ExpectFile(want, &op);
        // CutNumSections makes one write per section; Z and B are the input's own changes.
        if (failing && op != 'X' && op != 'Z' && op != 'B')
            FUZZ_CHECK(
                before == (fs.mFiles.count(kIni) ? std::optional(fs.mFiles[kIni]) : std::nullopt),
                "a failed write changed the file");
        // Only the settings file (and a backup the input asked for) may exist.
        FUZZ_CHECK(fs.mFiles.size() <= 1u + (mBackupBefore ? 1u : 0u), "%zu files left behind",
                   fs.mFiles.size());
        // Only a file whose bytes changed is checked, since the input's own file may use plain LF
        // or lack a last line end.
        if (auto it = fs.mFiles.find(kIni); it != fs.mFiles.end() && before != it->second) {
            // Every write leaves lines ended by CR LF.
            const std::string& s = it->second;
            FUZZ_CHECK(s.empty() || s.back() == '\n',
                       "a written file does not end with a line end");
            for (size_t i = 0; i < s.size(); ++i)
                if (s[i] == '\n')
                    FUZZ_CHECK(i > 0 && s[i - 1] == '\r', "a line end without CR");
        }
    }

    // Set by 'B' for the rest of the run. It allows a second file on the disk and changes what 'N'
    // expects.
    bool mBackupBefore = false;
};

} // namespace

// Divides the input into file and operations, prepares a new Run so that nothing carries over
// between inputs, and passes each operation line to Step. Faults show through FUZZ_CHECK, not
// through the return value.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 65536)
        return 0;
    std::string_view in(reinterpret_cast<const char*>(data), size);
    // Takes the first "%%" followed by LF, even at the end of a longer line. Without one, the
    // whole input is the settings file and no operation runs.
    size_t split = in.find("%%\n");
    std::string_view file = in.substr(0, split);
    std::string_view ops
        = split == std::string_view::npos ? std::string_view() : in.substr(split + 3);

    Run run;
    run.fs.AddFolder("/fuzz");
    run.fs.mFiles[kIni] = std::string(file);
    run.ini.IniFile(kIni);

    bool failing = false;
    int steps = 0;
    // Counts every line taken, empty ones and "!" included, so at most 64 lines are read.
    while (!ops.empty() && steps++ < 64) {
        size_t nl = ops.find('\n');
        std::string_view line = ops.substr(0, nl);
        ops = nl == std::string_view::npos ? std::string_view() : ops.substr(nl + 1);
        if (line.empty())
            continue;
        // The rest of a "!" line is ignored. The mark survives empty lines and further "!" lines
        // until an operation uses it.
        if (line[0] == '!') {
            failing = true;
            continue;
        }
        std::vector<std::string> fields;
        std::string_view rest = line.substr(1);
        // Only one blank after the letter is dropped; further blanks belong to the first field,
        // which lets the input try untrimmed names.
        if (!rest.empty() && rest[0] == ' ')
            rest.remove_prefix(1);
        // Gives at least one field, and keeps empty ones: "W a||c" yields "a", "" and "c".
        for (;;) {
            size_t bar = rest.find('|');
            fields.emplace_back(rest.substr(0, bar));
            if (bar == std::string_view::npos)
                break;
            rest.remove_prefix(bar + 1);
        }
        run.fs.mFailNextWrite = failing;
        run.Step(line[0], fields, failing);
        // Reset here because an operation may write nothing, and the failure would otherwise
        // strike a later operation that the model expects to succeed.
        run.fs.mFailNextWrite = false;
        failing = false;
    }
    return 0;
}
