/*
 * Builds one page's findings as a JSON document in memory, then appends its serialized form to the
 * caller's string. Moving an assignment in AppendPageJson moves its key in the output. Page texts
 * and the path pass through JsonTextValue, since dump() throws on a string that is not valid
 * UTF-8.
 */
#include "tests/JsonOutput.h"

#include "forms/JsonTextValue.h"

#include <nlohmann/json.hpp>

namespace {

// Keys in the order written, not sorted: the order the README shows.
using Json = nlohmann::ordered_json;

Json Counted(const TargetList& list)
{
    // Starting from array() makes an empty list come out as [], where a default Json would give
    // null.
    Json a = Json::array();
    for (const CountedTarget& t : list) {
        Json o = Json::object();
        o["target"] = JsonTextValue(std::string(t.sTarget));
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
    // Scanned leaves the switch by its break and ends here.
    return "scanned";
}

void AppendLine(const Json& j, std::string& sOut)
{
    // dump() without an indent adds no line breaks and escapes those inside strings, so the
    // document stays on one line.
    sOut += j.dump();
    sOut += '\n';
}

} // namespace

void AppendPageJson(const Findings& findings, std::string& sOut)
{
    Json page = Json::object();
    page["file"] = JsonTextValue(findings.sFile);
    page["outcome"] = OutcomeName(findings.outcome);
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
            o["source"] = JsonTextValue(std::string(e.sText));
        } else {
            o["function"] = JsonTextValue(std::string(e.sText));
            o["parameters"] = JsonTextValue(std::string(e.sParameters));
        }
        scripts.push_back(std::move(o));
    }
    page["scripts"] = std::move(scripts);
    AppendLine(page, sOut);
}
