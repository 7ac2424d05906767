#pragma once
// AutoplayBot: plays the level by itself, the way a careful player would. It holds to run and
// steers with small drags into the best lane ahead: never one where a saw, dual saw or scissors
// would meet the hair (from just before the blade until the hair has passed it), never one that a
// razor's sweep will cross while the hair lies over it (it stops short of the razor and waits when
// no lane is clear), else the lane of the nearest hair pickup. It lets go briefly when an enemy
// or a wall is within whip reach ahead (the release swings the whip), then holds again; past the
// finish it lets go for good. Deterministic: it reads only the level's state and the game time.
#include <vector>

#include "app/game_level.h"

namespace app {

struct BotAction {
    bool hold = false;      // the finger is on the screen
    float dragPixels = 0;   // sideways movement of the finger this frame
};

class AutoplayBot {
public:
    static constexpr float kPixelsPerUnit = 90.0f;  // a drag across the 1080 px screen spans 12 units
    static constexpr float kMaxDragPixels = 14.0f;  // per frame: small, steady steering
    static constexpr int kReleaseFrames = 40;       // longer than the whip clip's end event
    static constexpr float kLookAhead = 14.0f;
    static constexpr float kRunSpeed = 3.0f;

    // One decision per frame, at frame rate p_fps, at game time p_time (the time of the last frame).
    BotAction Decide(const GameLevel& p_level, int p_fps, double p_time);

private:
    // Whether the hair, running in a lane at x from now on, meets a blade.
    bool LaneSafe(const GameLevel& p_level, float p_x, engine::Vector3 p_player, float p_hair, double p_time,
                  float p_startDelay) const;
    bool RazorCrosses(const RazorObstacle& p_razor, float p_x, engine::Vector3 p_player, float p_hair, double p_time,
                      float p_startDelay) const;
    float PickupScore(const GameLevel& p_level, float p_x, engine::Vector3 p_player) const;

    int m_releaseLeft = 0;
    int m_cooldown = 0;
    bool m_waiting = false;
};

}  // namespace app
