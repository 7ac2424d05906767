/*
 * Picks a multisample count from an explicit request or, without one, from the renderer's name,
 * and then holds it to the driver's limit.
 */
#include "platform/gl/sample_count.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cctype>
#include <string>

namespace platform {

bool IsSoftwareRenderer(std::string_view p_rendererName) {
    std::string name(p_rendererName);
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const char* soft : {"llvmpipe", "softpipe", "swiftshader", "software"})
        if (name.find(soft) != std::string::npos) return true;
    return false;
}

int ChooseSamples(std::string_view p_rendererName, int p_requested, int p_maxSamples) {
    const int wanted =
        p_requested > 0 ? p_requested : (IsSoftwareRenderer(p_rendererName) ? kSoftwareSamples : kGpuSamples);
    // A limit below 1, such as the 0 maxSamples starts from, is raised to 1 so that clamp's bounds
    // never cross: a request of 8 gives 4 under a limit of 4, and 1 under a limit of 0.
    return std::clamp(wanted, 1, std::max(p_maxSamples, 1));
}

int ChooseSamplesForCurrentContext(int p_requested) {
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    return ChooseSamples(name ? name : "", p_requested, static_cast<int>(maxSamples));
}

}  // namespace platform
