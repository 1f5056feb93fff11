#pragma once
// Which final HTTP statuses count as fine: by default 200 to 299, or the list that --accept
// gives, such as "200..299,403" (single codes and ranges FROM..TO, separated by commas).

#include <string_view>
#include <utility>
#include <vector>

class AcceptedStatus
{
public:
    AcceptedStatus() = default;

    // Reads a list; false (and the accepted statuses unchanged) when it is not one. Codes run
    // from 100 to 999; a range's end is not below its start.
    bool Parse(std::string_view sList);

    bool Accepts(int nStatus) const;

private:
    std::vector<std::pair<int, int>> mRanges; // empty for the default, 200 to 299
};
