/*
 * Turns the findings of one page into one JSON object on a line of its own, appended to the
 * caller's string. Page texts go through Text first, because dump throws on strings that are not
 * valid UTF-8.
 */
#include "cli/JsonOutput.h"

#include "cli/Utf8.h"

#include <nlohmann/json.hpp>

namespace {

// Keys in the order written, not sorted: the order the README shows.
using Json = nlohmann::ordered_json;

// Valid UTF-8 stays a plain string. Otherwise every byte is taken as a Latin-1 character and
// encoded as UTF-8, so no byte is lost: 0xE4 becomes 0xC3 0xA4. The object around it tells readers
// which form they have.
Json Text(const std::string& s)
{
    if (IsValidUtf8(s))
        return s;
    std::string sLatin1;
    sLatin1.reserve(s.size() * 2);
    for (const char c : s) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80) {
            sLatin1.push_back(c);
        } else {
            sLatin1.push_back(static_cast<char>(0xC0 | (b >> 6)));
            sLatin1.push_back(static_cast<char>(0x80 | (b & 0x3F)));
        }
    }
    Json o = Json::object();
    o["latin1"] = std::move(sLatin1);
    return o;
}

Json Counted(const std::vector<CountedTarget>& list)
{
    Json a = Json::array();
    for (const CountedTarget& t : list) {
        Json o = Json::object();
        o["target"] = Text(t.sTarget);
        o["count"] = t.nCount;
        a.push_back(std::move(o));
    }
    return a;
}

const char* OutcomeName(PageOutcome outcome)
{
    switch (outcome) {
    case PageOutcome::NotFound:
        return "not_found";
    case PageOutcome::Empty:
        return "empty";
    case PageOutcome::TooLarge:
        return "too_large";
    case PageOutcome::Scanned:
        break;
    }
    return "scanned";
}

// dump without an indent writes no line breaks and escapes those inside strings, so one value
// stays one line.
void AppendLine(const Json& j, std::string& sOut)
{
    sOut += j.dump();
    sOut += '\n';
}

} // namespace

void AppendPageJson(const Findings& findings, std::string& sOut)
{
    Json page = Json::object();
    page["file"] = Text(findings.sFile);
    page["outcome"] = OutcomeName(findings.outcome);
    // A page that was not found has no length, so the key is left out rather than written as 0.
    if (findings.outcome != PageOutcome::NotFound)
        page["length"] = findings.nLength;
    page["links"] = Counted(findings.links);
    page["images"] = Counted(findings.images);
    page["css"] = Counted(findings.css);
    page["script_tags"] = findings.bScriptTags;
    Json scripts = Json::array();
    for (const ScriptEntry& e : findings.scripts) {
        Json o = Json::object();
        if (e.kind == ScriptEntry::Kind::Source) {
            o["source"] = Text(e.sText);
        } else {
            o["function"] = Text(e.sText);
            o["parameters"] = Text(e.sParameters);
        }
        scripts.push_back(std::move(o));
    }
    page["scripts"] = std::move(scripts);
    AppendLine(page, sOut);
}
