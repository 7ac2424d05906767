#include "level/enemy_control.h"

#include <cstddef>
#include <cstdint>

#include "audio_fx/vfx_displayer.h"
#include "core/velmora_pool.h"
#include "engine/math/mathf.h"
#include "engine/math/quaternion.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/scene/field_traits.h"
#include "engine/scene/method_table.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/time.h"
#include "level/men_animation.h"
#include "ui/coins_manager.h"

ENGINE_DEFINE_COMPONENT(EnemyControl, "EnemyControl")
void EnemyControl::Reflect(engine::TypeBuilder<EnemyControl>& type) {
    type.fields.add("CoinsCount", &EnemyControl::CoinsCount);
    type.fields.add("m_moveSpeed", &EnemyControl::m_moveSpeed);
    type.fields.add("m_rotSpeed", &EnemyControl::m_rotSpeed);
    type.fields.add("m_walkingTargetParent", &EnemyControl::m_walkingTargetParent);
    type.fields.add("walkPositions", &EnemyControl::walkPositions);
}

namespace {

constexpr float kFacingDot = 0.99f;  // about 8.1 degrees
// A leg shorter than this counts as zero length: the direction of a gap this small is mostly
// rounding noise, and turning towards it would spin the enemy on the spot.
constexpr float kReachedDistance = 1e-3f;
// Past the fog (which hides everything 110 units from the camera) an enemy's moves are not
// shown; the runway's animators cull at the same distance.
constexpr float kWalkRange = 120.0f;

}  // namespace

void EnemyControl::OnCreate() {
    m_isDead = false;
    m_manAnim = GetComponentInChildren<MenAnimation>();
    m_collider = GetComponent<engine::Collider>();
}

void EnemyControl::OnActivate() {
    if (!walkPositions.empty()) StartRoutine(MoveEnemy());
}

void EnemyControl::OnDeactivate() {
    CatchUp();
    StopAllRoutines();
}

bool EnemyControl::InView() {
    engine::Camera* viewer = m_viewer.get();
    if (!viewer || !viewer->isActiveAndEnabled()) {
        viewer = engine::Camera::main();
        m_viewer = viewer;
        if (!viewer) return true;
    }
    return !((viewer->transform().position() - m_walkPosition).sqrMagnitude() > kWalkRange * kWalkRange);
}

void EnemyControl::ShowWalk(bool p_turned) {
    if (!InView()) {
        m_positionShown = false;
        m_rotationShown = m_rotationShown && !p_turned;
        return;
    }
    if (p_turned || !m_rotationShown) transform().SetRotation(m_walkRotation);
    transform().SetPosition(m_walkPosition);
    m_positionShown = m_rotationShown = true;
}

void EnemyControl::CatchUp() {
    if (!m_rotationShown) transform().SetRotation(m_walkRotation);
    if (!m_positionShown) transform().SetPosition(m_walkPosition);
    m_positionShown = m_rotationShown = true;
}

engine::Routine EnemyControl::MoveEnemy() {
    std::size_t leg = 0;  // the leg counter, kept reduced modulo the path's length
    m_walkPosition = transform().position();
    m_walkRotation = transform().rotation();
    m_positionShown = m_rotationShown = true;
    const engine::Vector3 startPos = m_walkPosition;

    while (!m_isDead) {
        if (walkPositions.empty()) co_return;
        if (!(m_moveSpeed > 0.0f)) {
            co_await engine::NextFrame{};
            continue;
        }
        const engine::Vector3 legStart = m_walkPosition;
        leg = (leg + 1) % walkPositions.size();
        const engine::Vector3 target = startPos + walkPositions[leg].Position;
        const float distance = engine::Vector3::Distance(legStart, target);
        const float travelTime = distance / m_moveSpeed;

        if (!(distance > kReachedDistance) || !(travelTime > 0.0f)) {
            m_walkPosition = target;
            ShowWalk(false);
            co_await engine::NextFrame{};
            continue;
        }

        float legClock = 0.0f;
        while (legClock <= travelTime) {
            const float dt = engine::Time::deltaTime();
            const engine::Vector3 dir = (target - m_walkPosition).normalized();
            // Standing on the target leaves no direction to turn to.
            const bool turn = dir != engine::Vector3::Zero() &&
                              engine::Vector3::Dot(dir, m_walkRotation * engine::Vector3::Forward()) <= kFacingDot;
            if (turn)
                m_walkRotation =
                    engine::Quaternion::RotateTowards(m_walkRotation,
                                                      engine::Quaternion::LookRotation(dir, engine::Vector3::Up()),
                                                      m_rotSpeed * dt);
            const float f = engine::Mathf::Clamp01(legClock / travelTime);
            m_walkPosition = legStart + (target - legStart) * f;
            ShowWalk(turn);
            legClock += dt;
            co_await engine::NextFrame{};
        }
    }
}

void EnemyControl::Break() {
    if (m_isDead) return;
    CatchUp();
    StopAllRoutines();
    KillEnemy();
}

void EnemyControl::KillEnemy() {
    m_isDead = true;
    if (MenAnimation* anim = m_manAnim.get()) anim->PlayFallAnim();
    if (engine::Collider* collider = m_collider.get()) collider->SetEnabled(false);

    // Taken before the announcement: its handlers may remove this enemy.
    const engine::Vector3 pos = transform().position();
    const std::int32_t coins = CoinsCount;
    OnEnemyKill.Raise();

    VFXDisplayer::DisplayVFX(static_cast<std::int32_t>(VelmoraPool::PoolType::FX_CoinExpl),
                             pos + engine::Vector3(0, 1, 0), 0.0f);
    VFXDisplayer::DisplayVFX(static_cast<std::int32_t>(VelmoraPool::PoolType::FX_WhipAffirm),
                             pos + engine::Vector3(0, 2, -1), 0.0f);
    if (CoinsManager* wallet = CoinsManager::instance()) wallet->SpawnCoins(pos + engine::Vector3(0, 1, 0), coins);
}
