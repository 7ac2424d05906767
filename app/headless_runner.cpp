#include "app/headless_runner.h"

#include <optional>

#include "app/game_session.h"
#include "app/offscreen_capture.h"

namespace app {

RunSummary RunHeadless(const Options& p_options) {
    GameSession session(p_options);
    std::optional<OffscreenCapture> capture;
    if (p_options.screenshot) capture.emplace(kGameScreenWidth, kGameScreenHeight);
    bool captured = false;
    const float dt = 1.0f / static_cast<float>(p_options.fps);
    while (!session.Done()) {
        session.Step(dt);
        if (capture && !captured && p_options.screenshotAt > 0 &&
            session.world().timeAsDouble() + dt * 0.5 >= p_options.screenshotAt) {
            capture->Capture(session.world(), *p_options.screenshot);
            captured = true;
        }
    }
    if (capture && !captured) capture->Capture(session.world(), *p_options.screenshot);
    session.Quit();
    return session.Summary();
}

}  // namespace app
