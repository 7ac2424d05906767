// The frame's samples: a software rasteriser draws single-sampled, a GPU gets four, an explicit
// request wins within what the driver allows.
#include <gtest/gtest.h>

#include "platform/gl/sample_count.h"

TEST(SampleCount, FollowsTheRendererUnlessAsked) {
    struct Case {
        const char* renderer;
        int requested, maxSamples, expected;
    };
    const Case cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", 0, 4, 1},
        {"softpipe", 0, 4, 1},
        {"Google SwiftShader", 0, 4, 1},
        {"ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device (Subzero)), SwiftShader driver)", 0, 4, 1},
        {"Mesa Intel(R) UHD Graphics 620", 0, 8, 4},
        {"Mali-G78", 0, 4, 4},
        {"Adreno (TM) 610", 0, 2, 2},  // as many as the driver has
        {"llvmpipe", 4, 4, 4},         // asked for
        {"Mali-G78", 1, 4, 1},
        {"Mali-G78", 8, 4, 4},  // no more than the driver has
        {"", 0, 0, 1},          // no multisampling at all: single-sampled
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::ChooseSamples(c.renderer, c.requested, c.maxSamples), c.expected) << c.renderer;
}
