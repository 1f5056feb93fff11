// Runs text::HtmlTokenizer on tokenizer test files in the html5lib-tests format (JSON; see the
// README of their tokenizer folder) and compares its tokens with the expected ones; parse errors
// are not compared. Prints each case not passed with the reason, then one closing line
// "N passed, M failed".
//
//   html5lib_tokenizer [--known FILE] TEST_FILE...
//
// With --known, FILE lists the cases expected to fail, one "FILE_NAME: DESCRIPTION [STATE]" per
// line (text after " -- " is the reason; lines starting with "#" are comments), and the exit
// status is 0 exactly when the cases failed are those. Without it, 0 when all pass.

#include "tests/KnownFailures.h"
#include "text/HtmlTokenizer.h"
#include "text/Utf8Encoding.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>

using Json = nlohmann::json;

namespace {

// Collects tokens as the test files write them, adjacent text joined.
class Collector final : public text::HtmlTokenSink
{
public:
    // Starts as an empty array, not null, so that a run without tokens equals an expected []. Each
    // element is itself an array whose first item names the kind of token; OnText and Coalesced
    // rely on that.
    Json tokens = Json::array();

    void OnStartTag(text::HtmlTokenizer&, const text::HtmlTag& tag) override
    {
        // A JSON object compares without regard to the order of its keys, so attributes match the
        // expected ones in whatever order the tag had them.
        Json attributes = Json::object();
        for (const text::HtmlAttribute& a : tag.attributes)
            attributes[a.sName] = a.sValue;
        Json token = { "StartTag", tag.sName, attributes };
        // The fourth item exists only for a self-closing tag. An ordinary start tag has three, and
        // a false here would make the comparison fail.
        if (tag.bSelfClosing)
            token.push_back(true);
        tokens.push_back(token);
    }
    void OnEndTag(text::HtmlTokenizer&, const text::HtmlTag& tag) override
    {
        tokens.push_back({ "EndTag", tag.sName });
    }
    void OnComment(text::HtmlTokenizer&, std::string_view s) override
    {
        tokens.push_back({ "Comment", std::string(s) });
    }
    void OnDoctype(text::HtmlTokenizer&, const text::HtmlDoctype& d) override
    {
        // Keeps a missing part apart from an empty one: missing becomes null, present but empty
        // becomes "".
        auto orNull = [](bool bHas, const std::string& s) { return bHas ? Json(s) : Json(); };
        // The last item says whether the doctype is correct, hence the inverted quirks flag.
        tokens.push_back({ "DOCTYPE", orNull(d.bHasName, d.sName),
                           orNull(d.bHasPublicId, d.sPublicId), orNull(d.bHasSystemId, d.sSystemId),
                           !d.bForceQuirks });
    }
    void OnText(text::HtmlTokenizer&, std::string_view s) override
    {
        // Text that follows text extends the last token: "a" then "b" leaves one ["Character",
        // "ab"]. With any other token between them the two stay separate. The empty check must
        // come first, as back() needs an element.
        if (!tokens.empty() && tokens.back()[0] == "Character")
            tokens.back()[1] = tokens.back()[1].get<std::string>() + std::string(s);
        else
            tokens.push_back({ "Character", std::string(s) });
    }
};

// The second unescaping of "doubleEscaped" tests: \uHHHH to the character, pairs of
// surrogates joined. False for a lone surrogate, which UTF-8 cannot hold.
bool Unescape(const std::string& s, std::string& sOut)
{
    sOut.clear();
    for (size_t i = 0; i < s.size(); ++i) {
        // An escape takes six characters, so i + 5 must still be inside the string. Anything else,
        // a backslash before another letter or a cut-off escape included, is copied as it stands.
        if (s[i] != '\\' || i + 5 >= s.size() + 0 || s[i + 1] != 'u') {
            sOut += s[i];
            continue;
        }
        uint32_t cp = std::stoul(s.substr(i + 2, 4), nullptr, 16);
        // Moves to the last hex digit; the loop's ++i then steps past the escape. The look-ahead
        // below therefore finds a following escape at i + 1 and its digits at i + 3.
        i += 5;
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 6 < s.size() + 1
            && s.compare(i + 1, 2, "\\u") == 0) {
            const uint32_t low = std::stoul(s.substr(i + 3, 4), nullptr, 16);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                i += 6;
            }
        }
        // Still a surrogate here means a high half with no low half after it, or a low half on its
        // own. sOut then holds only the text before it.
        if (cp >= 0xD800 && cp <= 0xDFFF)
            return false;
        text::AppendUtf8(cp, sOut);
    }
    return true;
}

// Unescapes each string inside j in place, descending into arrays and objects; numbers, booleans
// and null stay as they are. After false, j may be partly rewritten, so the caller must drop it.
bool UnescapeAll(Json& j)
{
    if (j.is_string()) {
        std::string s;
        if (!Unescape(j.get<std::string>(), s))
            return false;
        j = s;
        return true;
    }
    if (j.is_array()) {
        for (Json& e : j)
            if (!UnescapeAll(e))
                return false;
        return true;
    }
    if (j.is_object()) {
        // Keys are attribute names and may hold escapes too. A key cannot be changed in place, so
        // the object is built anew.
        Json out = Json::object();
        for (auto it = j.begin(); it != j.end(); ++it) {
            std::string sKey;
            if (!Unescape(it.key(), sKey))
                return false;
            Json value = it.value();
            if (!UnescapeAll(value))
                return false;
            out[sKey] = value;
        }
        j = out;
    }
    return true;
}

// Expected character tokens may come split; the tokenizer's are joined.
Json Coalesced(const Json& tokens)
{
    Json out = Json::array();
    for (const Json& t : tokens) {
        if (t[0] == "Character" && !out.empty() && out.back()[0] == "Character")
            out.back()[1] = out.back()[1].get<std::string>() + t[1].get<std::string>();
        else
            out.push_back(t);
    }
    return out;
}

// Takes the state's name exactly as the test files spell it. On false, state is left untouched and
// must not be read.
bool StateOf(const std::string& s, text::HtmlState& state)
{
    static const std::pair<const char*, text::HtmlState> kStates[] = {
        { "Data state", text::HtmlState::Data },
        { "PLAINTEXT state", text::HtmlState::Plaintext },
        { "RCDATA state", text::HtmlState::Rcdata },
        { "RAWTEXT state", text::HtmlState::Rawtext },
        { "Script data state", text::HtmlState::ScriptData },
        { "CDATA section state", text::HtmlState::CdataSection },
    };
    for (const auto& [name, value] : kStates)
        if (s == name) {
            state = value;
            return true;
        }
    return false;
}

std::string Shown(const Json& j)
{
    return j.dump(-1, ' ', true, Json::error_handler_t::replace);
}

std::string BaseName(const std::string& s)
{
    const size_t slash = s.rfind('/');
    return slash == std::string::npos ? s : s.substr(slash + 1);
}

} // namespace

int main(int argc, char** argv)
{
    std::set<std::string> known;
    bool bKnown = false;
    int nFirst = 1;
    if (!testing_support::ReadKnownFailures(argc, argv, known, bKnown, nFirst))
        return 2;
    size_t nPassed = 0, nFailed = 0;
    std::set<std::string> failed;
    for (int a = nFirst; a < argc; ++a) {
        std::ifstream file(argv[a]);
        std::stringstream content;
        content << file.rdbuf();
        Json all;
        // A file that cannot be opened leaves content empty, which is not valid JSON either, so it
        // also ends here with status 2.
        try {
            all = Json::parse(content.str());
        } catch (const std::exception& e) {
            std::cerr << argv[a] << ": not JSON: " << e.what() << "\n";
            return 2;
        }
        const Json& tests = all.contains("tests") ? all["tests"] : all["xmlViolationTests"];
        for (const Json& test : tests) {
            // Each initial state is a case of its own, counted and named separately; a test that
            // names none runs once in the data state.
            const std::vector<std::string> states = test.contains("initialStates")
                ? test["initialStates"].get<std::vector<std::string>>()
                : std::vector<std::string> { "Data state" };
            for (const std::string& sState : states) {
                const std::string sCase = BaseName(argv[a]) + ": "
                    + test["description"].get<std::string>() + " [" + sState + "]";
                // Only records the failure. The caller must continue afterwards, or the case would
                // go on to be counted again.
                auto fail = [&](const std::string& sWhy) {
                    ++nFailed;
                    failed.insert(sCase);
                    std::cout << "FAILED " << sCase << ": " << sWhy << "\n";
                };
                std::string sInput = test["input"].get<std::string>();
                // A copy, because UnescapeAll changes it in place and the next state must start
                // from the file's own text.
                Json expected = test["output"];
                if (test.value("doubleEscaped", false)) {
                    std::string s;
                    if (!Unescape(sInput, s) || !UnescapeAll(expected)) {
                        fail("a lone surrogate, which a byte tokenizer of UTF-8 cannot be given");
                        continue;
                    }
                    sInput = s;
                }
                // The input stream's preprocessing: CR LF and CR become LF.
                std::string sStream;
                // Has to follow the unescaping, which can itself produce a CR. "a\r\nb\rc" becomes
                // "a\nb\nc".
                for (size_t i = 0; i < sInput.size(); ++i) {
                    if (sInput[i] == '\r') {
                        sStream += '\n';
                        if (i + 1 < sInput.size() && sInput[i + 1] == '\n')
                            ++i;
                    } else {
                        sStream += sInput[i];
                    }
                }
                text::HtmlState state;
                if (!StateOf(sState, state)) {
                    fail("unknown initial state");
                    continue;
                }
                Collector collector;
                text::HtmlTokenizer tokenizer(sStream, collector, true);
                tokenizer.SetState(state);
                // In RCDATA, RAWTEXT and script data an end tag counts only when it matches the
                // last start tag. A test beginning there has no such tag in its input, so the name
                // is set before Run.
                if (test.contains("lastStartTag"))
                    tokenizer.SetLastStartTag(test["lastStartTag"].get<std::string>());
                tokenizer.Run();
                // Joined only after unescaping; the collector has already joined its own text, so
                // both sides have the same shape.
                const Json want = Coalesced(expected);
                if (collector.tokens != want) {
                    fail("expected " + Shown(want) + ", got " + Shown(collector.tokens));
                    continue;
                }
                ++nPassed;
            }
        }
    }
    std::cout << nPassed << " passed, " << nFailed << " failed\n";
    if (!bKnown)
        return nFailed == 0 ? 0 : 1;
    // The two sets must be equal. A listed case that passed, or whose file was not given on the
    // command line, fails the run just as an unlisted failure does.
    int nExit = 0;
    for (const std::string& s : known)
        if (!failed.contains(s)) {
            std::cout << "listed as failing but passed or absent: " << s << "\n";
            nExit = 1;
        }
    for (const std::string& s : failed)
        if (!known.contains(s)) {
            std::cout << "failed but not listed: " << s << "\n";
            nExit = 1;
        }
    return nExit;
}
