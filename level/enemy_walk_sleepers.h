#pragma once
// EnemyWalkSleepers: the enemies whose whole path lies farther along z than their walk range
// from the main camera. Such an enemy cannot come into view while the camera's z stays outside
// its reach, so its walk leaves the routine pass (its routine is parked) and costs nothing per
// frame. The system records each frame's step just before the routine pass; a sleeper replays
// the steps it missed, one walk step each with the walk's own arithmetic, when the camera's z
// comes within its reach, the main camera changes, it is struck or deactivated, or sleeping is
// switched off, and then walks on in the pass of that frame as if it had never left it. Once the
// record's kRecordedSteps entries are full, every sleeper catches up on it and it starts again.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/scene/ref.h"
#include "engine/scene/world_system.h"

namespace engine {
class Camera;
}  // namespace engine
class EnemyControl;

class EnemyWalkSleepers final : public engine::WorldSystem {
public:
    static constexpr std::size_t kRecordedSteps = 4096;

    EnemyWalkSleepers();

    void OnRoutines(engine::World& p_world) override;

    // Off, every sleeper wakes and none sleeps again (the twin that walks every frame).
    void SetSleepAllowed(bool p_allowed);
    bool sleepAllowed() const { return m_sleepAllowed; }
    std::size_t sleeperCount() const { return m_ahead.size() + m_behind.size(); }

private:
    friend class EnemyControl;
    struct Sleeper {
        float wakeZ;  // the camera's z at which it must wake
        engine::Ref<EnemyControl> enemy;
    };

    // Parks p_enemy until the camera's z reaches p_lowZ (from below) or p_highZ (from above).
    // False if it may not sleep (the camera is not the main one, or sleeping is off).
    bool Sleep(EnemyControl& p_enemy, const engine::Camera& p_viewer, float p_lowZ, float p_highZ);
    // Replays what p_enemy missed and takes it off the lists; its routine is due again.
    void Wake(EnemyControl& p_enemy);
    void WakeAll();
    // Wake for one already off the lists.
    void Rouse(EnemyControl& p_enemy);
    // Replays the steps p_enemy missed; it stays asleep.
    void CatchUp(EnemyControl& p_enemy);
    static void Remove(std::vector<Sleeper>& p_list, const EnemyControl& p_enemy);

    // Steps of the frames since the record began, in order.
    std::vector<float> m_steps;
    std::int64_t m_recordedFrame = -1;  // the frame whose step was recorded last
    // Sorted so that the next to wake is at the back: the ahead list by descending wake z (the
    // camera approaches from below), the behind list by ascending (from above).
    std::vector<Sleeper> m_ahead;
    std::vector<Sleeper> m_behind;
    engine::Ref<engine::Camera> m_camera;  // the main camera the sleepers measured from
    bool m_sleepAllowed = true;
};
