#include "url/Url.h"

#include <gtest/gtest.h>

TEST(Url, Placeholder)
{
    EXPECT_TRUE(url::Parse("https://example.com/").has_value());
}
