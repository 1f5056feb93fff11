#pragma once
// The listing of every URL that the remote check had (--list-remote FILE): CSV as RFC 4180 has
// it, lines ended by CR LF, a field in double quotes (its quotes doubled) when it holds a comma,
// a quote or a line end. The header line, then one row per distinct URL:
//
//     url,result,status,final,reason
//
// url the URL asked (its credentials hidden); result "fine", "broken", "unreachable",
// "redirect_loop" or "not_checked"; status the final HTTP status of a fine or broken one;
// final where the permanent redirects at the start of its chain led, when it had any; reason
// why it is unreachable, loops or was not checked.

#include "remote/RemoteOutcome.h"

#include <cstddef>
#include <string>
#include <string_view>

// The header line, with its line end.
std::string_view ListingHeader();

// Appends the row of a URL and its outcome.
void AppendListingRow(std::string_view sUrl, const RemoteOutcome& outcome, std::string& sOut);

// The listing is written in pieces of about this many bytes.
inline constexpr size_t kListingChunk = size_t(64) << 10;
