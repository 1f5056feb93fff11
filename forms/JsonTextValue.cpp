/*
 * Gives the whole-document JSON form its text values, testing for UTF-8 first so that the fallback
 * object is built only for bytes that fail.
 */
#include "forms/JsonTextValue.h"

#include "text/Utf8.h"

std::string Latin1Characters(const std::string& s)
{
    std::string out;
    out.reserve(s.size() * 2);
    for (const char c : s) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80) {
            out.push_back(c);
        } else {
            // Two bytes from 0x80 on: 0xE4 becomes 0xC3 0xA4.
            out.push_back(static_cast<char>(0xC0 | (b >> 6)));
            out.push_back(static_cast<char>(0x80 | (b & 0x3F)));
        }
    }
    return out;
}

nlohmann::ordered_json JsonTextValue(const std::string& s)
{
    if (IsValidUtf8(s))
        return s;
    nlohmann::ordered_json o = nlohmann::ordered_json::object();
    o["latin1"] = Latin1Characters(s);
    return o;
}
