#include "level/enemy_control.h"

#include <algorithm>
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
#include "level/routine_sleepers.h"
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
// A sleeper wakes this much before its path can come within kWalkRange: the camera may move
// between the sleepers' look and the routine pass, and the path's z range carries rounding.
constexpr float kSleepMargin = 8.0f;
// Beyond this along z from the main camera an enemy's walk waits. More than the shipped level's
// length from the start camera to its last enemy, so that no run there changes.
constexpr float kStandRange = 256.0f;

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
    if (asleep()) world().GetSystem<RoutineSleepers>().Wake(*this);
    if (!m_rotationShown) transform().SetRotation(m_walkRotation);
    if (!m_positionShown) transform().SetPosition(m_walkPosition);
    m_positionShown = m_rotationShown = true;
}

void EnemyControl::BeginWalk() {
    m_leg = 0;
    m_walkPosition = transform().position();
    m_walkRotation = transform().rotation();
    m_positionShown = m_rotationShown = true;
    m_startPos = m_walkPosition;
    m_inLeg = false;
    m_walkOver = false;
    m_lowZ = m_highZ = m_startPos.z;
    for (const WalkPoint& point : walkPositions) {
        const float z = (m_startPos + point.Position).z;
        m_lowZ = std::min(m_lowZ, z);
        m_highZ = std::max(m_highZ, z);
    }
}

bool EnemyControl::StepWalk(float p_dt, bool p_replay) {
    auto show = [&](bool p_turned) {
        if (!p_replay) return ShowWalk(p_turned);
        m_positionShown = false;
        m_rotationShown = m_rotationShown && !p_turned;
    };
    for (;;) {
        if (m_inLeg) {
            if (m_legClock <= m_travelTime) {
                const engine::Vector3 dir = (m_target - m_walkPosition).normalized();
                // Standing on the target leaves no direction to turn to.
                const bool turn = dir != engine::Vector3::Zero() &&
                                  engine::Vector3::Dot(dir, m_walkRotation * engine::Vector3::Forward()) <= kFacingDot;
                if (turn)
                    m_walkRotation =
                        engine::Quaternion::RotateTowards(m_walkRotation,
                                                          engine::Quaternion::LookRotation(dir, engine::Vector3::Up()),
                                                          m_rotSpeed * p_dt);
                const float f = engine::Mathf::Clamp01(m_legClock / m_travelTime);
                m_walkPosition = m_legStart + (m_target - m_legStart) * f;
                show(turn);
                m_legClock += p_dt;
                return true;
            }
            m_inLeg = false;
        }
        if (m_isDead || walkPositions.empty()) return false;
        if (!(m_moveSpeed > 0.0f)) return true;  // stands, and looks again next frame
        m_legStart = m_walkPosition;
        m_leg = (m_leg + 1) % walkPositions.size();
        m_target = m_startPos + walkPositions[m_leg].Position;
        const float distance = engine::Vector3::Distance(m_legStart, m_target);
        m_travelTime = distance / m_moveSpeed;
        if (!(distance > kReachedDistance) || !(m_travelTime > 0.0f)) {
            m_walkPosition = m_target;
            show(false);
            return true;
        }
        m_legClock = 0.0f;
        m_inLeg = true;
    }
}

bool EnemyControl::TrySleep() {
    engine::Camera* viewer = m_viewer.get();
    if (!viewer || !viewer->isActiveAndEnabled()) return false;
    const float eyeZ = viewer->transform().position().z;
    const float lowZ = m_lowZ - (kWalkRange + kSleepMargin);
    const float highZ = m_highZ + (kWalkRange + kSleepMargin);
    if (!(eyeZ < lowZ) && !(eyeZ > highZ)) return false;
    return world().GetSystem<RoutineSleepers>().Sleep(*this, *viewer, lowZ, highZ);
}

bool EnemyControl::WalksAt(float p_eyeZ) const {
    // Without a camera (NaN) it walks.
    return !(p_eyeZ < m_lowZ - kStandRange) && !(p_eyeZ > m_highZ + kStandRange);
}

void EnemyControl::ReplaySteps(const Missed& p_missed) {
    // The camera never came within walking range in the whole record: nothing to replay.
    if (p_missed.eyeLow > m_highZ + kStandRange || p_missed.eyeHigh < m_lowZ - kStandRange) return;
    for (std::size_t i = 0; i < p_missed.steps.size(); ++i) {
        if (!WalksAt(p_missed.eyeZ[i])) continue;
        if (!StepWalk(p_missed.steps[i], true)) {
            m_walkOver = true;  // the walk ends when resumed
            return;
        }
    }
}

engine::Routine EnemyControl::MoveEnemy() {
    const ParkGuard guard{*this};
    BeginWalk();
    // The first step, run inside the start, never sleeps: only a step of the routine pass is
    // one the sleepers' record stands for.
    if (!StepWalk(engine::Time::deltaTime(), false)) co_return;
    const RoutineSleepers& sleepers = world().GetSystem<RoutineSleepers>();
    for (;;) {
        co_await Park{*this, TrySleep()};
        if (m_walkOver) co_return;
        if (!WalksAt(sleepers.eyeZ())) continue;  // too far: it stands this frame
        if (!StepWalk(engine::Time::deltaTime(), false)) co_return;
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
