#pragma once
// How many samples a frame's pixels get. A software rasteriser pays for every sample with CPU
// time, and at phone sizes it cannot afford four: it gets one (no multisampling). A GPU gets four.
// An explicit request (--msaa N) wins, within what the driver allows.
#include <string_view>

namespace platform {

inline constexpr int kGpuSamples = 4;
inline constexpr int kSoftwareSamples = 1;

// The renderer names of the software rasterisers: Mesa's llvmpipe and softpipe, SwiftShader
// (headless browsers), and any that calls itself software.
bool IsSoftwareRenderer(std::string_view p_rendererName);
// p_requested 0: by the renderer. The result is 1 (single-sampled) up to p_maxSamples.
int ChooseSamples(std::string_view p_rendererName, int p_requested, int p_maxSamples);
// The same for the current GL context (its GL_RENDERER and GL_MAX_SAMPLES).
int ChooseSamplesForCurrentContext(int p_requested);

}  // namespace platform
