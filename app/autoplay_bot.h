#pragma once
// AutoplayBot: plays the level by itself, the way a careful player would. It holds to run, steers
// with small drags toward the next hair pickup ahead and out of the saw's lane, lets go briefly
// when an enemy or a wall is within whip reach ahead (the release swings the whip), then holds
// again; past the finish it lets go for good. Deterministic: it reads only the level's state.
#include <vector>

#include "app/demo_level.h"

namespace app {

struct BotAction {
    bool hold = false;      // the finger is on the screen
    float dragPixels = 0;   // sideways movement of the finger this frame
};

class AutoplayBot {
public:
    static constexpr float kPixelsPerUnit = 90.0f;  // a drag across the 1080 px screen spans 12 units
    static constexpr float kMaxDragPixels = 12.0f;  // per frame: small, steady steering
    static constexpr float kWhipReach = 4.5f;       // ahead of the player's position
    static constexpr int kReleaseFrames = 40;       // longer than the whip clip's end event
    static constexpr float kLookAhead = 14.0f;

    // One decision per frame, at frame rate p_fps.
    BotAction Decide(const DemoLevel& p_level, int p_fps);
    // Where the finish volume stands along z: the game's own level has it at kFinishZ; a longer
    // one (the level benchmark's) moves it.
    void SetFinishZ(float p_z) { m_finishZ = p_z; }

private:
    struct Target {
        float z;
        engine::Ref<HairCollectible> pickup;
    };
    float TargetX(const DemoLevel& p_level, engine::Vector3 p_player);
    // The level's pickups sorted along z (they stand still), made again when the list changes,
    // so that looking ahead costs a search instead of a walk over every pickup.
    void SortTargets(const DemoLevel& p_level);

    std::vector<Target> m_targets;
    const void* m_sortedList = nullptr;  // the list sorted last: where it lay, its size, its first entry
    std::size_t m_sortedCount = 0;
    engine::Ref<HairCollectible> m_sortedFirst;

    float m_finishZ = kFinishZ;
    int m_releaseLeft = 0;
    int m_cooldown = 0;
};

}  // namespace app
