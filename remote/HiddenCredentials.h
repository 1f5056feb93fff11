#pragma once
// The user name and password that a URL may carry ("https://user:secret@host/") are never
// written anywhere: every output shows them as "user:***@", and a lone part before the "@"
// (a password without user name, or a token written as the user name) as "***@".

#include <string>
#include <string_view>

// The text with the credentials of every URL in it hidden: after each "://", the part before
// the last "@" ahead of the next "/", "?" or "#".
std::string HideCredentials(std::string_view sText);

// Whether the URL carries a user name or password.
bool HasCredentials(std::string_view sUrl);
