/*
 * Walks the awake labels each frame and keeps the far ones out of that walk. OnRender first wakes
 * sleepers, which returns them to m_labels, then places each label there; one found too far may go
 * through TrySleep into m_ahead or m_behind. Between frames a registered label is in just one of
 * these three lists, and m_sleep tells which. Falling asleep registers a far sleeper on the
 * target's and the label's transforms, and Unwatch takes both back.
 */
#include "engine/ui/world_label_system.h"

#include <algorithm>
#include <cmath>

#include "engine/math/rect.h"
#include "engine/render/camera.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/world_label.h"

namespace engine {

namespace {
// Two opposite corners describe the rect only while it is not rotated on the screen.
Rect ScreenRect(const RectTransform& p_rect) {
    const auto corners = p_rect.GetWorldCorners();  // lower-left, upper-left, upper-right, lower-right
    return Rect::MinMaxRect(corners[0].x, corners[0].y, corners[2].x, corners[2].y);
}
}  // namespace

WorldLabelSystem::~WorldLabelSystem() {
    // The world frees its objects before its systems; whatever still sleeps here is told it is awake.
    for (std::vector<WorldLabel*>* side : {&m_ahead, &m_behind})
        for (WorldLabel* label : *side) label->m_sleep = WorldLabel::Sleep::Awake;
}

void WorldLabelSystem::OnRender(World& p_world) {
    const Camera* camera = Camera::main(p_world);
    if (sleeperCount() > 0) {
        // Wake positions were worked out for one camera's z, so they mean nothing for another.
        if (!camera || camera != m_camera.get() || !m_sleepAllowed) {
            WakeAll();
        } else {
            // With the count unchanged, the check of every sleeper is skipped.
            if (p_world.farMoves() != m_farMoves) WakeMoved();
            const float eyeZ = camera->transform().position().z;
            // The last entry has the lowest wake z, so once the camera is short of it, the others
            // ahead can stay asleep too.
            while (!m_ahead.empty() && eyeZ >= m_ahead.back()->m_wakeZ) {
                WorldLabel* label = m_ahead.back();
                m_ahead.pop_back();
                Wake(*label);
            }
            while (!m_behind.empty() && eyeZ <= m_behind.back()->m_wakeZ) {
                WorldLabel* label = m_behind.back();
                m_behind.pop_back();
                Wake(*label);
            }
        }
    }
    m_camera = const_cast<Camera*>(camera);
    m_farMoves = p_world.farMoves();  // a move from here on is looked at next frame
    const float eyeZ = camera ? camera->transform().position().z : 0.0f;
    // Placing moves the labels' own transforms only: the walk keeps those that stay awake.
    std::size_t kept = 0;
    // Labels woken above were appended to m_labels, so this same walk places them.
    for (std::size_t i = 0; i < m_labels.size(); ++i) {
        WorldLabel& label = *m_labels[i];
        const WorldLabel::Placement placed = label.Place(camera);
        if (placed == WorldLabel::Placement::OnScreen && !m_clearAreas.empty()) KeepClear(label);
        // A label that fell asleep is already in its side list; not keeping it here is what takes
        // it off the awake one.
        if (placed == WorldLabel::Placement::TooFar && TrySleep(label, eyeZ)) continue;
        m_labels[kept++] = &label;
    }
    m_labels.resize(kept);
}

bool WorldLabelSystem::TrySleep(WorldLabel& p_label, float p_eyeZ) {
    if (!m_sleepAllowed || p_label.m_targetVersion != p_label.m_lastTargetVersion) return false;
    Transform* point = p_label.target.get();
    const float z = p_label.m_at.z;
    const float reach = p_label.maxDistance + kSleepMargin;
    // Without finite positions there is no usable z to wake at, so such a label stays awake.
    if (!point || !std::isfinite(z) || !std::isfinite(p_eyeZ)) return false;
    // With the point at z 100 and maxDistance 30, reach is 31: a camera at z 50 is 50 short of it,
    // so the label sleeps and wakes at z 69. From behind, the wake z would be 131.
    if (z - p_eyeZ > reach) {
        p_label.m_sleep = WorldLabel::Sleep::Ahead;
        p_label.m_wakeZ = z - reach;
        m_ahead.insert(std::upper_bound(m_ahead.begin(), m_ahead.end(), &p_label, FartherAhead), &p_label);
    } else if (p_eyeZ - z > reach) {
        p_label.m_sleep = WorldLabel::Sleep::Behind;
        p_label.m_wakeZ = z + reach;
        m_behind.insert(std::upper_bound(m_behind.begin(), m_behind.end(), &p_label, NearerBehind), &p_label);
    } else {
        // Too far sideways or in height only: the camera could come within maxDistance without its
        // z changing much, so z cannot serve as the alarm.
        return false;
    }
    // Remembered apart from target, which may be reassigned during sleep: the sleeper must be
    // taken off the transform it was added to.
    p_label.m_watched = point;
    point->AddFarSleeper();
    p_label.transform().AddFarSleeper();
    return true;
}

// Leaves the side lists alone; the caller takes the label off its list. A watched target that is
// gone needs no release, but the label's own transform still does.
void WorldLabelSystem::Unwatch(WorldLabel& p_label) {
    if (Transform* point = p_label.m_watched.get()) point->RemoveFarSleeper();
    p_label.m_watched = nullptr;
    p_label.transform().RemoveFarSleeper();
    p_label.m_sleep = WorldLabel::Sleep::Awake;
}

void WorldLabelSystem::Wake(WorldLabel& p_label) {
    Unwatch(p_label);
    m_labels.push_back(&p_label);
}

void WorldLabelSystem::WakeAll() {
    for (std::vector<WorldLabel*>* side : {&m_ahead, &m_behind}) {
        // Wake appends to m_labels only, so the list being walked does not change until it is
        // cleared.
        for (WorldLabel* label : *side) Wake(*label);
        side->clear();
    }
}

// Something a sleeper watches moved: those whose target or own transform changed wake.
void WorldLabelSystem::WakeMoved() {
    for (std::vector<WorldLabel*>* side : {&m_ahead, &m_behind}) {
        // The predicate wakes as it filters. That works because it runs once per label and Wake
        // does not touch the side lists.
        std::erase_if(*side, [this](WorldLabel* p_label) {
            const Transform* point = p_label->m_watched.get();
            const bool moved = !point || point != p_label->target.get() ||
                               point->changeVersion() != p_label->m_targetVersion ||
                               p_label->transform().changeVersion() != p_label->m_putVersion;
            if (moved) Wake(*p_label);
            return moved;
        });
    }
}

void WorldLabelSystem::SetSleepAllowed(bool p_allowed) {
    m_sleepAllowed = p_allowed;
    if (!p_allowed) WakeAll();
}

void WorldLabelSystem::KeepClearOf(RectTransform& p_area) {
    // Areas of screens since destroyed (a HUD per run) go, so that the list does not grow.
    std::erase_if(m_clearAreas, [](const Ref<RectTransform>& p_ref) { return !p_ref; });
    for (const Ref<RectTransform>& area : m_clearAreas)
        if (area.get() == &p_area) return;
    m_clearAreas.emplace_back(&p_area);
}

void WorldLabelSystem::KeepClear(WorldLabel& p_label) const {
    const RectTransform* self = p_label.GetComponent<RectTransform>();
    if (!self) return;
    const Rect label = ScreenRect(*self);
    // Half of kOffScreen leaves room for the label's width: one parked at x -100000 has its right
    // edge well below -50000.
    if (label.xMax() < WorldLabel::kOffScreen * 0.5f) return;  // not on the screen
    for (const Ref<RectTransform>& ref : m_clearAreas) {
        const RectTransform* area = ref.get();
        if (!area || !area->sceneObject().activeInHierarchy()) continue;
        const Rect clear = ScreenRect(*area);
        if (!label.Overlaps(clear)) continue;
        Transform& t = p_label.transform();
        const Vector3 at = t.position();
        // A label from y 40 to 70 over an area starting at y 60 moves down 10 + 12 = 22, which
        // puts its top at 48. The next Place() starts again from the projected point, so the
        // shifts do not add up.
        t.SetPosition({at.x, at.y - (label.yMax() - clear.yMin()) - kClearGap, at.z});
        return;
    }
}

void WorldLabelSystem::Add(WorldLabel& p_label) {
    // A sleeper is already registered in a side list; adding it here as well would put it in two
    // lists.
    if (p_label.m_sleep != WorldLabel::Sleep::Awake) return;
    if (std::find(m_labels.begin(), m_labels.end(), &p_label) != m_labels.end()) return;
    m_labels.push_back(&p_label);
    // Room for every label to sleep on either side: sleeping never allocates.
    const std::size_t all = labelCount();
    if (m_ahead.capacity() < all) m_ahead.reserve(all * 2);
    if (m_behind.capacity() < all) m_behind.reserve(all * 2);
}

void WorldLabelSystem::Remove(WorldLabel& p_label) {
    if (p_label.m_sleep != WorldLabel::Sleep::Awake) {
        std::vector<WorldLabel*>& side = p_label.m_sleep == WorldLabel::Sleep::Ahead ? m_ahead : m_behind;
        // Erasing in place keeps the remaining sleepers in wake order.
        side.erase(std::remove(side.begin(), side.end(), &p_label), side.end());
        Unwatch(p_label);
        return;
    }
    m_labels.erase(std::remove(m_labels.begin(), m_labels.end(), &p_label), m_labels.end());
}

// Both orders are strict, as upper_bound needs, and put the next label to wake at the back, where
// pop_back is cheap.
bool WorldLabelSystem::FartherAhead(const WorldLabel* a, const WorldLabel* b) { return a->m_wakeZ > b->m_wakeZ; }
bool WorldLabelSystem::NearerBehind(const WorldLabel* a, const WorldLabel* b) { return a->m_wakeZ < b->m_wakeZ; }

}  // namespace engine
