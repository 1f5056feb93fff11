#pragma once
// A byte text taken from a page as a value of a whole JSON document: a JSON string when its
// bytes are valid UTF-8, else the object {"latin1": S}, in which S has one character for each
// byte, the character whose code is the byte's value.

#include <nlohmann/json.hpp>

#include <string>

// The text with one character per byte, U+0000 to U+00FF, written in UTF-8.
std::string Latin1Characters(const std::string& s);

nlohmann::ordered_json JsonTextValue(const std::string& s);
