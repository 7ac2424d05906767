#pragma once
// RoutineSleepers: the pieces of the runway (enemies' walks, razors' sweeps) whose routine
// cannot show anything while the main camera's z stays outside their reach. Such a routine is
// parked (see RoutineSleeper) and leaves the routine pass, so a far piece costs nothing per
// frame. The system records each frame's step just before the routine pass; a sleeper replays
// the steps it missed with its own arithmetic when the camera's z comes within its reach, the
// main camera changes, it is struck or deactivated, or sleeping is switched off, and then goes
// on in the pass of that frame as if it had never left it. Once the record's kRecordedSteps
// entries are full, every sleeper catches up on it and it starts again.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/scene/ref.h"
#include "engine/scene/world_system.h"

namespace engine {
class Behaviour;
class Camera;
}  // namespace engine
class RoutineSleeper;

class RoutineSleepers final : public engine::WorldSystem {
public:
    static constexpr std::size_t kRecordedSteps = 4096;

    RoutineSleepers();

    void OnRoutines(engine::World& p_world) override;

    // Off, every sleeper wakes and none sleeps again (the twin that runs every frame).
    void SetSleepAllowed(bool p_allowed);
    bool sleepAllowed() const { return m_sleepAllowed; }
    std::size_t sleeperCount() const { return m_ahead.size() + m_behind.size(); }
    // The main camera's z as recorded for this frame's routine pass; NaN without a main camera.
    float eyeZ() const { return m_eyeZ.empty() ? kNoEye : m_eyeZ.back(); }
    static constexpr float kNoEye = std::numeric_limits<float>::quiet_NaN();

    // Parks p_sleeper until the camera's z reaches p_lowZ (from below) or p_highZ (from above).
    // False if it may not sleep (the camera is not the main one, or sleeping is off).
    bool Sleep(RoutineSleeper& p_sleeper, const engine::Camera& p_viewer, float p_lowZ, float p_highZ);
    // Replays what p_sleeper missed and takes it off the lists; its routine is due again.
    void Wake(RoutineSleeper& p_sleeper);

private:
    struct Entry {
        float wakeZ;  // the camera's z at which it must wake
        engine::Ref<engine::Behaviour> owner;
        RoutineSleeper* sleeper;  // valid while owner is alive
        RoutineSleeper* get() const { return owner.get() ? sleeper : nullptr; }
    };

    void WakeAll();
    // Wake for one already off the lists.
    void Rouse(RoutineSleeper& p_sleeper);
    // Replays the steps p_sleeper missed; it stays asleep.
    void CatchUp(RoutineSleeper& p_sleeper);
    static void Remove(std::vector<Entry>& p_list, const RoutineSleeper& p_sleeper);

    // Steps of the frames since the record began, in order, and the main camera's z in each.
    std::vector<float> m_steps;
    std::vector<float> m_eyeZ;
    float m_eyeLow = std::numeric_limits<float>::infinity();  // bounds of m_eyeZ
    float m_eyeHigh = -std::numeric_limits<float>::infinity();
    float m_lastTime = 0.0f;            // the game time of the frame recorded last
    std::int64_t m_recordedFrame = -1;  // the frame whose step was recorded last
    // Sorted so that the next to wake is at the back: the ahead list by descending wake z (the
    // camera approaches from below), the behind list by ascending (from above).
    std::vector<Entry> m_ahead;
    std::vector<Entry> m_behind;
    engine::Ref<engine::Camera> m_camera;  // the main camera the sleepers measured from
    bool m_sleepAllowed = true;
};
