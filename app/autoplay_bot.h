#pragma once
// AutoplayBot: plays the level by itself, the way a careful player would. It holds to run and
// steers with small drags into the best lane ahead: never one where a saw, dual saw or scissors
// would meet the hair (from just before the blade until the hair has passed it), never one that a
// razor's sweep will cross while the hair lies over it (it stops short of the razor and waits when
// no lane is clear), else the lane of the nearest hair pickup. It lets go briefly when an enemy
// or a wall is within whip reach ahead (the release swings the whip), then holds again; past the
// finish it lets go for good. Deterministic: it reads only the level's state and the game time.
//
// It plays for an end scene (6, the best, unless told otherwise): it takes a pickup only while
// one more keeps the hair's end scene at or below that one, and keeps out of the way of the rest.
// It keeps a person's pace: a press and a lift each last at least kMinTouchSeconds, long enough
// that a recording of its play still holds a person's limits (presses of 80 ms, lifts of
// 100 ms) when every touch is moved by up to 50 ms.
#include <vector>

#include "app/game_level.h"

namespace app {

struct BotAction {
    bool hold = false;     // the finger is on the screen
    float dragPixels = 0;  // sideways movement of the finger this frame
};

class AutoplayBot {
public:
    static constexpr float kPixelsPerUnit = 90.0f;  // a drag across the 1080 px screen spans 12 units
    static constexpr float kMaxDragPixels = 14.0f;  // per frame: small, steady steering
    static constexpr int kReleaseFrames = 40;       // longer than the whip clip's end event
    static constexpr float kLookAhead = 14.0f;
    static constexpr float kRunSpeed = 3.0f;
    static constexpr double kMinTouchSeconds = 0.25;

    // p_firstTouch: seconds from the first decision to the first press (at least kMinTouchSeconds).
    // p_enoughAtAim: stop taking pickups as soon as the hair reaches the aim's scene, rather than
    // while one more still keeps it there.
    explicit AutoplayBot(int p_aimScene = 6, double p_firstTouch = kMinTouchSeconds, bool p_enoughAtAim = false)
        : m_aimScene(p_aimScene), m_firstTouch(p_firstTouch), m_enoughAtAim(p_enoughAtAim) {}

    // One decision per frame, at frame rate p_fps, at game time p_time (the time of the last frame).
    BotAction Decide(const GameLevel& p_level, int p_fps, double p_time);

private:
    // Whether the hair, running in a lane at x from now on, meets a blade.
    bool LaneSafe(const GameLevel& p_level, float p_x, engine::Vector3 p_player, float p_hair, double p_time,
                  float p_startDelay, bool p_avoidPickups, bool p_razors) const;
    // One more pickup keeps the end scene at or below the aim.
    bool WantsHair(const GameLevel& p_level) const;
    bool RazorCrosses(const RazorObstacle& p_razor, float p_x, engine::Vector3 p_player, float p_hair, double p_time,
                      float p_startDelay) const;
    float PickupScore(const GameLevel& p_level, float p_x, engine::Vector3 p_player) const;
    // What the finger does this frame, held back while the last press or lift is too recent.
    BotAction Paced(BotAction p_wanted, double p_time);
    BotAction Choose(const GameLevel& p_level, int p_fps, double p_time);

    int m_aimScene = 6;
    double m_firstTouch = kMinTouchSeconds;
    bool m_enoughAtAim = false;
    bool m_holding = false;
    bool m_paced = false;     // the first decision has been made
    double m_touchSince = 0;  // game time of the last press or lift

    int m_releaseLeft = 0;
    int m_cooldown = 0;
    bool m_waiting = false;
};

}  // namespace app
