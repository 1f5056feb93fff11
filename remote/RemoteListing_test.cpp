/*
 * Compares whole rows, commas and CR LF included, so a column that shifts or goes missing fails
 * the test. A table pairs outcomes with the rows expected for one plain URL; a URL with a comma
 * and the header line are checked after it.
 */
#include "remote/RemoteListing.h"

#include <gtest/gtest.h>

namespace {

RemoteOutcome Outcome(RemoteOutcome::Kind kind, int nStatus, std::string sReason = {})
{
    RemoteOutcome o;
    o.kind = kind;
    o.nStatus = nStatus;
    o.sReason = std::move(sReason);
    return o;
}

TEST(RemoteListing, RowsOfEveryResultQuotedAsCsvWants)
{
    using Kind = RemoteOutcome::Kind;
    RemoteOutcome moved = Outcome(Kind::Fine, 200);
    // The password must come out as ***, while the user name stays.
    moved.permanentTo = "https://u:pw@h/new";
    // The loop's 301 must not show up in the status column.
    const std::pair<RemoteOutcome, const char*> cases[] = {
        { Outcome(Kind::Fine, 204), "http://h/a,fine,204,,\r\n" },
        { moved, "http://h/a,fine,200,https://u:***@h/new,\r\n" },
        { Outcome(Kind::Broken, 404), "http://h/a,broken,404,,\r\n" },
        { Outcome(Kind::Unreachable, 0, "Verbindung abgelehnt (libcurl 7)"),
          "http://h/a,unreachable,,,Verbindung abgelehnt (libcurl 7)\r\n" },
        { Outcome(Kind::RedirectLoop, 301, "Umleitung zurück auf http://h/a,b"),
          "http://h/a,redirect_loop,,,\"Umleitung zurück auf http://h/a,b\"\r\n" },
        { Outcome(Kind::NotChecked, 0, "Zeit \"abgelaufen\"\nhier"),
          "http://h/a,not_checked,,,\"Zeit \"\"abgelaufen\"\"\nhier\"\r\n" },
    };
    for (const auto& [o, sRow] : cases) {
        // AppendListingRow adds to what is there, so each case starts from an empty string.
        std::string s;
        AppendListingRow("http://h/a", o, s);
        EXPECT_EQ(s, sRow);
    }
    std::string s;
    AppendListingRow("http://h/a,b", Outcome(Kind::Fine, 200), s);
    EXPECT_EQ(s, "\"http://h/a,b\",fine,200,,\r\n");
    EXPECT_EQ(ListingHeader(), "url,result,status,final,reason\r\n");
}

} // namespace
