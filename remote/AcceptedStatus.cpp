#include "remote/AcceptedStatus.h"

#include <charconv>

namespace {

bool ReadCode(std::string_view s, int& nCode)
{
    const char* end = s.data() + s.size();
    const auto [ptr, ec] = std::from_chars(s.data(), end, nCode);
    return !s.empty() && ec == std::errc() && ptr == end && nCode >= 100 && nCode <= 999;
}

} // namespace

bool AcceptedStatus::Parse(std::string_view sList)
{
    std::vector<std::pair<int, int>> ranges;
    while (true) {
        const size_t comma = sList.find(',');
        const std::string_view sItem = sList.substr(0, comma);
        const size_t dots = sItem.find("..");
        int nFrom = 0, nTo = 0;
        if (dots == std::string_view::npos) {
            if (!ReadCode(sItem, nFrom))
                return false;
            nTo = nFrom;
        } else if (!ReadCode(sItem.substr(0, dots), nFrom) || !ReadCode(sItem.substr(dots + 2), nTo)
                   || nTo < nFrom) {
            return false;
        }
        ranges.emplace_back(nFrom, nTo);
        if (comma == std::string_view::npos)
            break;
        sList.remove_prefix(comma + 1);
    }
    mRanges = std::move(ranges);
    return true;
}

bool AcceptedStatus::Accepts(int nStatus) const
{
    if (mRanges.empty())
        return nStatus >= 200 && nStatus <= 299;
    for (const auto& [nFrom, nTo] : mRanges)
        if (nStatus >= nFrom && nStatus <= nTo)
            return true;
    return false;
}
