#include "remote/HiddenCredentials.h"

#include <gtest/gtest.h>

TEST(HiddenCredentials, TheUserNameStaysAndEveryPasswordOrLonePartIsHidden)
{
    struct Case
    {
        const char* text;
        const char* shown;
        bool bCredentials;
    } cases[] = {
        { "http://user:secret@h/", "http://user:***@h/", true },
        { "https://:secret@h/x", "https://***@h/x", true },
        { "http://token@h:8080", "http://***@h:8080", true }, // a token written as the user
        { "http://user:@h/", "http://user:***@h/", true },
        { "http://a@b:c@h/", "http://a@b:***@h/", true }, // the last "@" ends them
        { "http://u:p@h?x=a@b", "http://u:***@h?x=a@b", true },
        { "http://h/a@b", "http://h/a@b", false }, // "@" in the path only
        { "http://h/?u:p@x", "http://h/?u:p@x", false },
        { " 'HTTP://u:p@h/' ", " 'HTTP://u:***@h/' ", true }, // as a page writes it
        { "http://u:p\t@h/", "http://u:***@h/", true },
        { "mailto:u@h", "mailto:u@h", false },
        { "Umleitung zurück auf http://a:b@h/ von https://c:d@i/x",
          "Umleitung zurück auf http://a:***@h/ von https://c:***@i/x", true },
        { "", "", false },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HideCredentials(c.text), c.shown) << c.text;
        EXPECT_EQ(HasCredentials(c.text), c.bCredentials) << c.text;
    }
}
