/*
 * Checks the three problem writers through string sinks: text and JSON lines are compared byte for
 * byte, SARIF by the substrings that matter. One helper builds the problem that the tests vary by
 * kind. It fills the fields of all the kinds at once, so a key written for the wrong kind changes
 * the line and fails the comparison. The SARIF tests look at the rule list from Begin and at
 * single results from Problem.
 */
#include "forms/CheckWriters.h"

#include "platform/ByteSink.h"

#include <gtest/gtest.h>

namespace {

// bAdvisory is not set here; the redirect test sets it on its own copy.
CheckProblem Problem(ProblemKind kind)
{
    CheckProblem p;
    p.sPage = "site/a\033]0;x\a.html";
    p.nLine = 3;
    p.nColumn = 7;
    // E4 followed by a period is not valid UTF-8: JSON has to wrap this target as latin1, with the
    // byte turned into C3 A4, while the text form passes it on unchanged.
    p.sTarget = "t\xE4.html#f";
    p.sPath = "site/t.html";
    p.kind = kind;
    p.sFragment = std::string(1, 'f'); // a literal here makes GCC 12 warn of an overlap
    p.nStatus = 404;
    p.sReason = "timeout";
    p.sFinal = "https://h/new";
    return p;
}

TEST(CheckWriters, TextLinesKeepOneProblemOnOneLine)
{
    platform::StringSink sink;
    ASSERT_TRUE(TextProblemWriter().Problem(Problem(ProblemKind::MissingFragment), sink));
    EXPECT_EQ(sink.Text(),
              "site/a\\033]0;x\\007.html:3:7: Anker fehlt: t\xE4.html#f (kein Element "
              "\"f\" in site/t.html)\n");
}

// Three kinds share sReason under one key; redirect and insecure share sFinal but write it under
// different keys, "final" and "https".
TEST(CheckWriters, JsonKeysByKind)
{
    struct Case
    {
        ProblemKind kind;
        const char* sTail;
    } cases[] = {
        { ProblemKind::MissingFile, "\"problem\":\"missing_file\"}\n" },
        { ProblemKind::MissingFragment, "\"problem\":\"missing_fragment\",\"fragment\":\"f\"}\n" },
        { ProblemKind::RemoteBroken, "\"problem\":\"remote_broken\",\"status\":404}\n" },
        { ProblemKind::RemoteUnreachable,
          "\"problem\":\"remote_unreachable\",\"reason\":\"timeout\"}\n" },
        { ProblemKind::RemoteRedirectLoop,
          "\"problem\":\"remote_redirect_loop\",\"reason\":\"timeout\"}\n" },
        { ProblemKind::OrphanPage, "\"problem\":\"orphan_page\"}\n" },
        { ProblemKind::RemoteNotChecked,
          "\"problem\":\"remote_not_checked\",\"reason\":\"timeout\"}\n" },
        { ProblemKind::RemoteRedirect,
          "\"problem\":\"remote_redirect\",\"final\":\"https://h/new\"}\n" },
        { ProblemKind::RemoteInsecure,
          "\"problem\":\"remote_insecure\",\"https\":\"https://h/new\"}\n" },
    };
    for (const Case& c : cases) {
        platform::StringSink sink;
        ASSERT_TRUE(JsonProblemWriter().Problem(Problem(c.kind), sink));
        // The part before "problem" is the same for each kind, so the cases hold only the tail.
        // The path is expected even for an orphan page.
        const std::string sHead = "{\"page\":\"site/a\\u001b]0;x\\u0007.html\",\"line\":3,"
                                  "\"column\":7,\"target\":{\"latin1\":\"t\xC3\xA4.html#f\"},"
                                  "\"path\":\"site/t.html\",";
        EXPECT_EQ(sink.Text(), sHead + c.sTail) << c.sTail;
    }
}

TEST(CheckWriters, TheRuleOfUrlsNotCheckedIsListedWithTheRemoteCheckOnly)
{
    for (const bool bRemote : { false, true }) {
        platform::StringSink sink;
        const SarifProblemWriter writer(bRemote);
        ASSERT_TRUE(writer.Begin(sink));
        EXPECT_EQ(sink.Text().find("\"id\":\"remote_not_checked\"") != std::string::npos, bRemote);
        size_t nRules = 0;
        // Counts the rules by their "id" keys. The pattern starts with the quote, so a "ruleId"
        // key would not be counted.
        for (size_t i = sink.Text().find("\"id\":"); i != std::string::npos;
             i = sink.Text().find("\"id\":", i + 1))
            ++nRules;
        EXPECT_EQ(nRules, bRemote ? 7u : 6u);
    }
    platform::StringSink sink;
    ASSERT_TRUE(TextProblemWriter().Problem(Problem(ProblemKind::RemoteNotChecked), sink));
    EXPECT_EQ(sink.Text(),
              "site/a\\033]0;x\\007.html:3:7: Ziel nicht geprüft: t\xE4.html#f (site/t.html: "
              "timeout)\n");
    // No Begin comes before this: a single result can be written to an empty sink.
    platform::StringSink sarif;
    ASSERT_TRUE(SarifProblemWriter(true).Problem(Problem(ProblemKind::RemoteNotChecked), sarif));
    EXPECT_NE(sarif.Text().find("\"ruleId\":\"remote_not_checked\",\"level\":\"warning\""),
              std::string::npos);
}

TEST(CheckWriters, RedirectsAndHttpsFormsAreRulesOfTheirOwnWhenLookedFor)
{
    platform::StringSink sink;
    const SarifProblemWriter writer(true,
                                    { ProblemKind::RemoteRedirect, ProblemKind::RemoteInsecure });
    ASSERT_TRUE(writer.Begin(sink));
    const std::string& s = sink.Text();
    const size_t nNotChecked = s.find("\"id\":\"remote_not_checked\"");
    const size_t nRedirect = s.find("\"id\":\"remote_redirect\"");
    const size_t nInsecure = s.find("\"id\":\"remote_insecure\"");
    // npos is the largest size_t, so a missing first or second rule already breaks the chain; a
    // missing last one would pass as the greatest, hence the extra test.
    EXPECT_TRUE(nNotChecked < nRedirect && nRedirect < nInsecure && nInsecure != s.npos) << s;
    // The level of a redirect is the option's: a warning that leaves the exit status, or an
    // error.
    for (const bool bAdvisory : { true, false }) {
        CheckProblem p = Problem(ProblemKind::RemoteRedirect);
        p.bAdvisory = bAdvisory;
        platform::StringSink sarif;
        ASSERT_TRUE(writer.Problem(p, sarif));
        EXPECT_NE(sarif.Text().find(std::string("\"ruleId\":\"remote_redirect\",\"level\":\"")
                                    + (bAdvisory ? "warning" : "error") + "\""),
                  std::string::npos);
        EXPECT_NE(sarif.Text().find("\"final\":\"https://h/new\""), std::string::npos);
    }
    const std::pair<ProblemKind, const char*> lines[] = {
        { ProblemKind::RemoteRedirect,
          "site/a\\033]0;x\\007.html:3:7: Ziel leitet dauerhaft weiter: t\xE4.html#f "
          "(site/t.html -> https://h/new)\n" },
        { ProblemKind::RemoteInsecure,
          "site/a\\033]0;x\\007.html:3:7: Ziel auch über https erreichbar: t\xE4.html#f "
          "(site/t.html -> https://h/new)\n" },
    };
    for (const auto& [kind, sLine] : lines) {
        platform::StringSink text;
        ASSERT_TRUE(TextProblemWriter().Problem(Problem(kind), text));
        EXPECT_EQ(text.Text(), sLine);
    }
}

} // namespace
