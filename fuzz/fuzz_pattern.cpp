// MatchPattern against a reference matcher: a plain table over (pattern element, text length)
// that follows the pattern language word by word, with no shortcut of its own.
//
// Input: the pattern up to the first line feed, the text after it (the whole input is the
// pattern when there is none, matched against the empty text and against itself).

#include "fuzz/FuzzCheck.h"
#include "text/Pattern.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace {

struct RefElement
{
    bool star = false;
    std::array<bool, 256> accepts {};
};

// The elements of a pattern, or nothing when a "[" is never closed.
std::optional<std::vector<RefElement>> RefParse(std::string_view p)
{
    std::vector<RefElement> out;
    size_t i = 0;
    while (i < p.size()) {
        RefElement e;
        unsigned char c = static_cast<unsigned char>(p[i]);
        if (c == '*') {
            e.star = true;
            ++i;
        } else if (c == '?') {
            e.accepts.fill(true);
            ++i;
        } else if (c == '#') {
            for (unsigned char d = '0'; d <= '9'; ++d)
                e.accepts[d] = true;
            ++i;
        } else if (c == '[') {
            // Collect the list's characters up to the first "]".
            size_t j = i + 1;
            std::vector<unsigned char> list;
            while (j < p.size() && p[j] != ']')
                list.push_back(static_cast<unsigned char>(p[j++]));
            if (j == p.size())
                return std::nullopt;
            bool negate = !list.empty() && list.front() == '!';
            size_t k = negate ? 1 : 0;
            while (k < list.size()) {
                // "x-y" with characters on both sides of the hyphen is a range.
                if (k + 2 < list.size() && list[k + 1] == '-') {
                    for (unsigned v = list[k]; v <= list[k + 2]; ++v)
                        e.accepts[v] = true;
                    k += 3;
                } else {
                    e.accepts[list[k]] = true;
                    ++k;
                }
            }
            if (negate)
                for (bool& b : e.accepts)
                    b = !b;
            i = j + 1;
        } else {
            e.accepts[c] = true;
            ++i;
        }
        out.push_back(e);
    }
    return out;
}

text::PatternResult RefMatch(std::string_view t, std::string_view p)
{
    auto elements = RefParse(p);
    if (!elements)
        return text::PatternResult::Invalid;
    // row[j]: the elements so far account for exactly the first j characters.
    std::vector<char> row(t.size() + 1, 0), next(t.size() + 1);
    row[0] = 1;
    for (const RefElement& e : *elements) {
        std::fill(next.begin(), next.end(), 0);
        for (size_t j = 0; j <= t.size(); ++j) {
            if (e.star)
                next[j] = row[j] || (j > 0 && next[j - 1]);
            else
                next[j] = j > 0 && row[j - 1] && e.accepts[static_cast<unsigned char>(t[j - 1])];
        }
        row.swap(next);
    }
    return row[t.size()] ? text::PatternResult::Match : text::PatternResult::NoMatch;
}

const char* Name(text::PatternResult r)
{
    switch (r) {
    case text::PatternResult::Match:
        return "Match";
    case text::PatternResult::NoMatch:
        return "NoMatch";
    default:
        return "Invalid";
    }
}

void Compare(std::string_view t, std::string_view p)
{
    text::PatternResult got = text::MatchPattern(t, p);
    text::PatternResult want = RefMatch(t, p);
    FUZZ_CHECK(got == want, "MatchPattern gave %s, the reference %s (pattern %zu bytes, text %zu)",
               Name(got), Name(want), p.size(), t.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view in(reinterpret_cast<const char*>(data), size);
    size_t nl = in.find('\n');
    // Keeps the reference table small enough for many runs a second.
    if (std::min(nl, size) > 512 || size > 8192)
        return 0;
    if (nl == std::string_view::npos) {
        Compare({}, in);
        Compare(in, in);
    } else {
        Compare(in.substr(nl + 1), in.substr(0, nl));
    }
    return 0;
}
