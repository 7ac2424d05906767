#include "level/billboard_system.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/math/mathf.h"
#include "engine/render/camera.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "level/billboard.h"

BillboardSystem::~BillboardSystem() {
    // The world frees its objects before its systems; whatever still sleeps here is told it is awake.
    for (std::vector<Billboard*>* side : {&m_ahead, &m_behind})
        for (Billboard* sign : *side) sign->m_sleep = Billboard::Sleep::Awake;
}

void BillboardSystem::OnAnimate(engine::World& p_world) {
    const engine::Camera* camera = engine::Camera::main(p_world);
    engine::Transform* eye = camera ? &const_cast<engine::Camera*>(camera)->transform() : nullptr;
    const float reach = eye ? ReachOf(*eye) : 0.0f;
    if (sleeperCount() > 0) {
        if (!eye || eye != m_camera.get() || reach != m_reach || !m_sleepAllowed) {
            WakeAll();
        } else {
            if (p_world.farMoves() != m_farMoves) WakeMoved();
            // Sorted by z, so the first still out of reach keeps the rest asleep too.
            const float eyeZ = eye->position().z;
            while (!m_ahead.empty() && !(m_ahead.back()->m_z - eyeZ > reach)) {
                Billboard* sign = m_ahead.back();
                m_ahead.pop_back();
                Wake(*sign);
            }
            while (!m_behind.empty() && !(eyeZ - m_behind.back()->m_z > reach)) {
                Billboard* sign = m_behind.back();
                m_behind.pop_back();
                Wake(*sign);
            }
        }
    }
    m_camera = eye;
    m_reach = reach;
    m_farMoves = p_world.farMoves();  // a move from here on is looked at next frame
    std::size_t kept = 0;
    for (std::size_t i = 0; i < m_awake.size(); ++i) {
        Billboard& sign = *m_awake[i];
        const engine::Transform* own = sign.m_camFound ? sign.m_mainCam.get() : nullptr;
        float z = 0.0f;
        float eyeZ = 0.0f;
        bool inReach = true;  // without a camera it looks for one after each frame
        if (own) {
            z = sign.transform().position().z;
            eyeZ = own->position().z;
            const float ownReach = own == eye ? reach : ReachOf(*own);
            inReach = !(z - eyeZ > ownReach) && !(eyeZ - z > ownReach);
        }
        if (inReach) {
            if (sign.m_resting) p_world.Rouse(sign);
            sign.m_resting = false;
        } else {
            if (!sign.m_resting) p_world.Rest(sign);
            sign.m_resting = true;
            if (own == eye && TrySleep(sign, z, eyeZ)) continue;
        }
        m_awake[kept++] = &sign;
    }
    m_awake.resize(kept);
}

// The farthest a point the camera shows can be: the far clip's corner, and a sign's size beyond.
// Infinite without a camera component: nothing is known of what it shows.
float BillboardSystem::ReachOf(const engine::Transform& p_camera) {
    const auto* camera = p_camera.sceneObject().GetComponent<engine::Camera>();
    if (!camera) return std::numeric_limits<float>::infinity();
    const float up = std::tan(camera->screenFieldOfView() * 0.5f * engine::Mathf::Deg2Rad);
    const float side = up * camera->aspect();
    return camera->farClip * std::sqrt(1.0f + up * up + side * side) + Billboard::kSignSize;
}

bool BillboardSystem::TrySleep(Billboard& p_sign, float p_z, float p_eyeZ) {
    if (!m_sleepAllowed) return false;
    p_sign.m_z = p_z;
    if (p_z - p_eyeZ > m_reach) {
        p_sign.m_sleep = Billboard::Sleep::Ahead;
        m_ahead.insert(std::upper_bound(m_ahead.begin(), m_ahead.end(), &p_sign, FartherAhead), &p_sign);
    } else {
        p_sign.m_sleep = Billboard::Sleep::Behind;
        m_behind.insert(std::upper_bound(m_behind.begin(), m_behind.end(), &p_sign, NearerBehind), &p_sign);
    }
    p_sign.m_version = p_sign.transform().changeVersion();
    p_sign.transform().AddFarSleeper();
    return true;
}

void BillboardSystem::Wake(Billboard& p_sign) {
    p_sign.transform().RemoveFarSleeper();
    p_sign.m_sleep = Billboard::Sleep::Awake;
    m_awake.push_back(&p_sign);
}

void BillboardSystem::WakeAll() {
    for (std::vector<Billboard*>* side : {&m_ahead, &m_behind}) {
        for (Billboard* sign : *side) Wake(*sign);
        side->clear();
    }
}

// Something a sleeper watches moved: those whose own transform changed are measured again.
void BillboardSystem::WakeMoved() {
    for (std::vector<Billboard*>* side : {&m_ahead, &m_behind}) {
        std::erase_if(*side, [this](Billboard* p_sign) {
            const bool moved = p_sign->transform().changeVersion() != p_sign->m_version;
            if (moved) Wake(*p_sign);
            return moved;
        });
    }
}

void BillboardSystem::Add(Billboard& p_sign) {
    if (p_sign.m_sleep != Billboard::Sleep::Awake) return;
    if (std::find(m_awake.begin(), m_awake.end(), &p_sign) != m_awake.end()) return;
    p_sign.m_resting = false;  // a fresh place in the world's lists
    m_awake.push_back(&p_sign);
    // Room for every sign to sleep on either side: sleeping never allocates.
    const std::size_t all = signCount();
    if (m_ahead.capacity() < all) m_ahead.reserve(all * 2);
    if (m_behind.capacity() < all) m_behind.reserve(all * 2);
}

void BillboardSystem::Remove(Billboard& p_sign) {
    p_sign.m_resting = false;  // deactivation ends the rest
    if (p_sign.m_sleep != Billboard::Sleep::Awake) {
        std::vector<Billboard*>& side = p_sign.m_sleep == Billboard::Sleep::Ahead ? m_ahead : m_behind;
        side.erase(std::remove(side.begin(), side.end(), &p_sign), side.end());
        p_sign.transform().RemoveFarSleeper();
        p_sign.m_sleep = Billboard::Sleep::Awake;
        return;
    }
    m_awake.erase(std::remove(m_awake.begin(), m_awake.end(), &p_sign), m_awake.end());
}

bool BillboardSystem::FartherAhead(const Billboard* a, const Billboard* b) { return a->m_z > b->m_z; }
bool BillboardSystem::NearerBehind(const Billboard* a, const Billboard* b) { return a->m_z < b->m_z; }
