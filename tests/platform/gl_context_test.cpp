// The headless context: what it reports, and the sizes it refuses with a message rather than
// an abort.
#include <gtest/gtest.h>

#include <string>

#include "platform/gl/gl_context.h"

using platform::GlContext;
using platform::GlContextDef;

// The test checks both the numbers the context reports and a real read-back, which has to return
// four bytes for each pixel: 64 * 32 * 4 = 8192.
TEST(GlContext, HeadlessContextIsGles3WithTheAskedSize) {
    std::string error;
    auto context = GlContext::CreateHeadless({64, 32, 4}, error);
    if (!context) GTEST_SKIP() << "No headless GL: " << error;
    EXPECT_TRUE(error.empty());
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test that leaves the minor version open.
    EXPECT_EQ(context->glVersion().rfind("OpenGL ES 3", 0), 0u) << context->glVersion();
    EXPECT_EQ(context->width(), 64);
    EXPECT_EQ(context->height(), 32);
    std::vector<std::uint8_t> rgba;
    EXPECT_TRUE(context->ReadPixels(rgba));
    EXPECT_EQ(rgba.size(), 64u * 32u * 4u);
}

TEST(GlContext, SizesItCannotHoldAreRefusedWithAReason) {
    struct Case {
        GlContextDef def;
        const char* says;
    };
    // Each case breaks one rule: no width, a negative height, and a width of 1048576 with an
    // ordinary height.
    const Case cases[] = {
        {{0, 100, 0}, "at least 1 pixel"},
        {{100, -1, 0}, "at least 1 pixel"},
        {{1 << 20, 16, 0}, "exceeds the driver's limit"},
    };
    for (const Case& c : cases) {
        std::string error;
        auto context = GlContext::CreateHeadless(c.def, error);
        EXPECT_EQ(context, nullptr);
        // Without a display the error names that instead of the size, so the text check below
        // would fail for the wrong reason; the skip leaves the whole test.
        if (error.find("No headless EGL display") != std::string::npos) GTEST_SKIP() << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

TEST(GlContext, ContextsMadeOneAfterAnotherEachWork) {
    // The EGL display outlives each context, so a later context still gets one.
    for (int i = 0; i < 3; ++i) {
        std::string error;
        // The context is a local of the loop body, so it is destroyed before the next one is made.
        auto context = GlContext::CreateHeadless({16, 16, 0}, error);
        if (!context) GTEST_SKIP() << "No headless GL: " << error;
        std::vector<std::uint8_t> rgba;
        EXPECT_TRUE(context->ReadPixels(rgba)) << "context " << i;
    }
}
