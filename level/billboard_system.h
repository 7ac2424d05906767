#pragma once
// BillboardSystem: decides, as the frame's late updates are about to begin, which active signs
// are within reach of their camera along z (see Billboard); the others rest (their late update is
// skipped, keeping its place in the world's list).
//
// Sleep: a sign out of reach of the main camera leaves the frame's look as well. It waits in a
// list sorted by z, and wakes to be measured again when the camera's z comes within reach, its
// transform moves, the main camera changes, or sleeping is switched off; so a long level costs
// per frame what is near the camera. With sleeping off every sign is measured every frame, which
// gives the same turns. Sleeping never allocates: the lists keep room for every sign.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/scene/ref.h"
#include "engine/scene/world_system.h"

namespace engine {
class Transform;
}  // namespace engine
class Billboard;

class BillboardSystem final : public engine::WorldSystem {
public:
    ~BillboardSystem() override;
    int Order() const override { return 900; }  // last of the animate phase: the late updates follow
    void OnAnimate(engine::World& p_world) override;

    void Add(Billboard& p_sign);
    void Remove(Billboard& p_sign);
    // Awake and asleep.
    std::size_t signCount() const { return m_awake.size() + sleeperCount(); }
    std::size_t sleeperCount() const { return m_ahead.size() + m_behind.size(); }
    // Off: every sign is measured every frame (the twin for tests); those asleep wake at once.
    void SetSleepAllowed(bool p_allowed) { m_sleepAllowed = p_allowed; }

private:
    static float ReachOf(const engine::Transform& p_camera);
    bool TrySleep(Billboard& p_sign, float p_z, float p_eyeZ);
    void Wake(Billboard& p_sign);  // one already off its list
    void WakeAll();
    void WakeMoved();
    static bool FartherAhead(const Billboard* a, const Billboard* b);
    static bool NearerBehind(const Billboard* a, const Billboard* b);

    std::vector<Billboard*> m_awake;
    std::vector<Billboard*> m_ahead;          // by z, farthest first: the next to wake is last
    std::vector<Billboard*> m_behind;         // by z, nearest last
    engine::Ref<engine::Transform> m_camera;  // the main camera's, that the sleepers measured from
    float m_reach = 0.0f;                     // the main camera's, that the sleepers measured with
    std::uint64_t m_farMoves = 0;
    bool m_sleepAllowed = true;
};
