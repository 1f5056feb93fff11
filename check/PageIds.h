#pragma once
// The names a fragment of a URL can point to in an HTML page: the id of every element and the
// name of every A element, read as the site check reads its pages (see PageReferences.h): with
// the HTML tokenizer, character references decoded, nothing of comments or raw text.

#include <string>
#include <string_view>
#include <vector>

// The ids and A names of the page, sorted by bytes, each once.
std::vector<std::string> IdsOfPage(std::string_view sPage);

// Whether a link's fragment (the text after "#", as written) names one of ids (sorted): matched
// as written, then with its %XX escapes decoded when they give valid UTF-8.
bool FragmentFound(const std::vector<std::string>& ids, std::string_view sFragment);

// Whether a fragment is checked at all: an empty one and "top" (in any case) name the top of
// any page, and a text fragment (holding ":~:") names text rather than an element.
bool FragmentIsChecked(std::string_view sFragment);
