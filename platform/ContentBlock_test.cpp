#include "platform/ContentBlock.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

using platform::ContentBlock;

#if defined(__SANITIZE_ADDRESS__)
#define LINZOR_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LINZOR_TEST_ASAN 1
#endif
#endif

namespace {

// With AddressSanitizer a large block comes from the sanitizer's allocator, so that a read
// behind the content of a page of 512 KiB or more is caught like any other.
TEST(ContentBlock, TheSanitizerGuardsALargeBlock)
{
#if defined(LINZOR_TEST_ASAN)
    ContentBlock block;
    block.Resize((size_t(1) << 20) + 3);
    const volatile char* p = block.data();
    EXPECT_DEATH((void)p[block.size()], "AddressSanitizer");
#else
    GTEST_SKIP() << "only a build with AddressSanitizer guards the block";
#endif
}

// Sizes below and above the one from which a block is a mapping of its own.
TEST(ContentBlock, HoldsWhatIsWrittenAtEverySize)
{
    for (size_t n : { size_t(1), size_t(4096), size_t(512) << 10, size_t(1) << 20 }) {
        ContentBlock block;
        block.Resize(n);
        ASSERT_EQ(block.size(), n);
        for (size_t i = 0; i < n; ++i)
            block[i] = static_cast<char>(i % 253);
        bool bSame = true;
        for (size_t i = 0; i < n; ++i)
            bSame = bSame && block[i] == static_cast<char>(i % 253);
        EXPECT_TRUE(bSame) << n;
    }
}

TEST(ContentBlock, MovesAndReplacesWithoutLosingBytes)
{
    const std::string sLarge(600 << 10, 'q');
    ContentBlock a(sLarge);
    ContentBlock b(std::move(a));
    EXPECT_TRUE(a.empty());
    EXPECT_EQ(std::string_view(b), sLarge);
    ContentBlock c(std::string_view("small"));
    c = std::move(b);
    EXPECT_EQ(std::string_view(c), sLarge);
    c.Resize(3);
    EXPECT_EQ(c.size(), 3u);
    c.Clear();
    EXPECT_TRUE(c.empty());
    EXPECT_EQ(std::string_view(ContentBlock(std::string_view())), "");
}

// A block read into again keeps its memory when the new content fits: no new mapping and no new
// faults for the window's second run.
TEST(ContentBlock, UsesItsMemoryAgainWhenItFits)
{
    for (size_t n : { size_t(4096), size_t(1) << 20 }) {
        ContentBlock block;
        block.Resize(n);
        const char* p = block.data();
        block.Resize(0);
        EXPECT_TRUE(block.empty());
        block.Resize(n / 2);
        EXPECT_EQ(block.data(), p) << n;
        block.Resize(n);
        EXPECT_EQ(block.data(), p) << n;
        EXPECT_EQ(block.size(), n);
    }
}

} // namespace
