#include "app/autoplay_bot.h"

#include <algorithm>
#include <cmath>

namespace app {

void AutoplayBot::SortTargets(const DemoLevel& p_level) {
    const auto& pickups = p_level.hairPickups;
    const engine::Ref<HairCollectible> first = pickups.empty() ? nullptr : pickups.front();
    if (pickups.data() == m_sortedList && pickups.size() == m_sortedCount && first == m_sortedFirst) return;
    m_sortedList = pickups.data();
    m_sortedCount = pickups.size();
    m_sortedFirst = first;
    m_targets.clear();
    for (const auto& pickup : pickups)
        if (pickup) m_targets.push_back({pickup->transform().position().z, pickup});
    // Stable: pickups at one z keep the list's order, which decides between them.
    std::stable_sort(m_targets.begin(), m_targets.end(), [](const Target& a, const Target& b) { return a.z < b.z; });
}

float AutoplayBot::TargetX(const DemoLevel& p_level, engine::Vector3 p_player) {
    // The nearest active pickup more than 0.5 ahead and less than the look-ahead: the first one
    // along z past the player that is still there.
    SortTargets(p_level);
    float target = p_player.x;
    auto it = std::partition_point(m_targets.begin(), m_targets.end(),
                                   [&](const Target& t) { return !(t.z - p_player.z > 0.5f); });
    for (; it != m_targets.end() && it->z - p_player.z < kLookAhead; ++it) {
        const HairCollectible* pickup = it->pickup.get();
        if (!pickup || !pickup->sceneObject().activeInHierarchy()) continue;
        target = pickup->transform().position().x;
        break;
    }
    // The hair trails behind the head: keep out of the saw's lane from well before it until the
    // hair is past it.
    if (p_level.buzzSaw) {
        const engine::Vector3 saw = p_level.buzzSaw->transform().position();
        const float ahead = saw.z - p_player.z;
        if (ahead > -12.0f && ahead < 5.0f && std::abs(target - saw.x) < 1.5f)
            target = saw.x + (saw.x <= 0 ? kLaneX : -kLaneX);
    }
    return target;
}

BotAction AutoplayBot::Decide(const DemoLevel& p_level, int p_fps) {
    BotAction action;
    if (!p_level.player) return action;
    const engine::Vector3 player = p_level.player->transform().position();
    if (player.z >= m_finishZ - 0.5f) return action;  // the level walks the player from here
    if (m_cooldown > 0) --m_cooldown;
    if (m_releaseLeft > 0) {
        --m_releaseLeft;
        return action;
    }
    action.hold = true;

    auto withinReach = [&](engine::Vector3 p_at) {
        const float ahead = p_at.z - player.z;
        return ahead > 0.0f && ahead < kWhipReach && std::abs(p_at.x - player.x) < 1.5f;
    };
    const bool enemyAhead = p_level.enemy && !p_level.enemy->isDead() && withinReach(p_level.enemy->transform().position());
    const bool wallAhead = p_level.wall && p_level.wall->sceneObject().activeInHierarchy() &&
                           withinReach(p_level.wall->transform().position());
    if ((enemyAhead || wallAhead) && m_cooldown == 0) {
        m_releaseLeft = kReleaseFrames * p_fps / 60;
        m_cooldown = m_releaseLeft + p_fps;  // a missed strike is not repeated at once
        action.hold = false;
        return action;
    }

    const float dx = TargetX(p_level, player) - player.x;
    if (std::abs(dx) > 0.05f) action.dragPixels = std::clamp(dx * kPixelsPerUnit, -kMaxDragPixels, kMaxDragPixels);
    return action;
}

}  // namespace app
