// String2Array and Array2String: any text splits without fault, and a list of numbers and plain
// texts joined by Array2String splits back by String2Array into the same list.
//
// Input, by lines: the separator; the delimiter (empty: none; one character: that character;
// more: the first character's code plus 256, which selects a delimiter but never removes one);
// then one element per line. The whole input after the second line is also split as it is.

#include "fuzz/FuzzCheck.h"
#include "platform/FileSystem.h"
#include "settings/IniAccess.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

bool IsWhite(char c)
{
    return static_cast<unsigned char>(c) <= 32;
}

// Drops the characters in sBanned and the white characters at both ends, so that the element
// can neither hold a separator or delimiter nor lose anything to the trimming of a split.
std::string Clean(std::string_view s, std::string_view sBanned)
{
    std::string out;
    for (char c : s)
        if (sBanned.find(c) == std::string_view::npos)
            out += c;
    size_t a = 0, b = out.size();
    while (a < b && IsWhite(out[a]))
        ++a;
    while (b > a && IsWhite(out[b - 1]))
        --b;
    return out.substr(a, b - a);
}

std::string_view NextLine(std::string_view& in)
{
    size_t nl = in.find('\n');
    std::string_view line = in.substr(0, nl);
    in = nl == std::string_view::npos ? std::string_view() : in.substr(nl + 1);
    return line;
}

void SplitAnything(IniAccess& ini, const std::string& sep, std::string_view s, int16_t txtLim)
{
    for (bool bPreserve : { false, true }) {
        std::vector<std::string> ss { "left over" };
        ini.String2Array(ss, sep, std::string(s), txtLim, bPreserve);
        FUZZ_CHECK(!ss.empty(), "String2Array gave no element");
        size_t total = 0;
        for (const std::string& e : ss)
            total += e.size();
        FUZZ_CHECK(total <= s.size(), "pieces hold %zu characters, the text %zu", total, s.size());
        if (sep.empty())
            FUZZ_CHECK(ss.size() == 1 && ss[0] == s, "an empty separator must keep the text whole");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view in(reinterpret_cast<const char*>(data), size);
    std::string sep(NextLine(in));
    std::string_view delimLine = NextLine(in);
    int16_t txtLim = -1;
    if (delimLine.size() == 1)
        txtLim = static_cast<unsigned char>(delimLine[0]);
    else if (delimLine.size() > 1)
        txtLim = static_cast<int16_t>(256 + static_cast<unsigned char>(delimLine[0]));

    IniAccess ini(platform::RealFileSystem()); // no file is read or written
    SplitAnything(ini, sep, in, txtLim);

    // The round trip holds for a separator and a delimiter that no element contains.
    std::string banned = sep;
    if (txtLim >= 0) {
        char d = static_cast<char>(txtLim & 255);
        banned += d;
        std::erase(sep, d);
    }
    if (sep.empty())
        return 0;
    std::vector<std::string> list;
    while (!in.empty() || list.empty())
        list.push_back(Clean(NextLine(in), banned));

    std::string joined;
    try {
        joined = ini.Array2String(list, sep, txtLim);
    } catch (const std::length_error&) {
        FUZZ_CHECK(list.size() > 32767, "length_error for a list of %zu elements", list.size());
        return 0;
    }
    FUZZ_CHECK(list.size() <= 32767, "a list of %zu elements was joined", list.size());
    if (txtLim > 255)
        return 0; // such a delimiter encloses but is never removed again
    std::vector<std::string> back;
    ini.String2Array(back, sep, joined, txtLim, false);
    FUZZ_CHECK(back.size() == list.size(), "%zu elements joined, %zu split back", list.size(),
               back.size());
    for (size_t i = 0; i < list.size(); ++i)
        FUZZ_CHECK(back[i] == list[i], "element %zu: '%s' came back as '%s'", i, list[i].c_str(),
                   back[i].c_str());
    return 0;
}
