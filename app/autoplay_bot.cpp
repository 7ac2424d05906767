#include "app/autoplay_bot.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "engine/math/mathf.h"

namespace app {
namespace {

constexpr float kHairUnits = 11.0f;    // full hair length behind the head
constexpr float kBladeMargin = 1.35f;  // blade half width + hair half width + room
constexpr float kRazorMargin = 1.25f;  // razor and hair half widths, and room for a late or early touch

constexpr float kDefaultLanes[] = {-7.0f / 3.0f, 0.0f, 7.0f / 3.0f};

// The end scene a hair of this length plays, as the hair control picks it.
int EndSceneOf(float p_length) { return std::clamp(static_cast<int>(std::floor(p_length * 6.0f)), 0, 6); }

std::span<const float> Lanes(const GameLevel& p_level) {
    if (!p_level.laneX.empty()) return p_level.laneX;
    return kDefaultLanes;
}

// The pieces of a list (in runway order) whose z lies within p_from..p_to: only what is near the
// player is looked at, so a long level costs a frame what a short one does.
template <class T>
std::span<const engine::Ref<T>> Near(const std::vector<engine::Ref<T>>& p_list, float p_from, float p_to) {
    auto z = [](const engine::Ref<T>& r) { return r ? r->transform().position().z : 0.0f; };
    auto first = std::lower_bound(p_list.begin(), p_list.end(), p_from,
                                  [&](const engine::Ref<T>& r, float v) { return z(r) < v; });
    auto last = std::upper_bound(first, p_list.end(), p_to, [&](float v, const engine::Ref<T>& r) { return v < z(r); });
    // Pointer and count: the browser build's library has no span from two iterators.
    return {p_list.data() + (first - p_list.begin()), static_cast<std::size_t>(last - first)};
}

}  // namespace

bool AutoplayBot::RazorCrosses(const RazorObstacle& p_razor, float p_x, engine::Vector3 p_player, float p_hair,
                               double p_time, float p_startDelay) const {
    const engine::Vector3 at = p_razor.transform().position();
    const float ahead = at.z - p_player.z;
    const float hairReach = p_hair * kHairUnits + 0.5f;
    if (ahead > kLookAhead || ahead < -hairReach) return false;
    // The sweep: s(t) = clamp(sin(t w) / 2 + 1/2); its ends follow from where it stands now.
    const double w = static_cast<double>(p_razor.AnimSpeed) * 2.0 * 3.1415927;
    auto s = [&](double t) { return std::clamp(std::sin(t * w) * 0.5 + 0.5, 0.0, 1.0); };
    const float span = p_razor.MaxPos.x - p_razor.MinPos.x;
    const float minEnd = at.x - span * static_cast<float>(s(p_time));
    // The hair lies over the razor from when the head reaches it until the tip has passed.
    const double enter = p_time + p_startDelay + std::max(0.0f, ahead - 1.0f) / kRunSpeed;
    const double leave = p_time + p_startDelay + (ahead + hairReach) / kRunSpeed + 0.35;
    for (double t = std::max(p_time, enter - 0.3); t <= leave; t += 1.0 / 60.0)
        if (std::abs(minEnd + span * static_cast<float>(s(t)) - p_x) < kRazorMargin) return true;
    return false;
}

bool AutoplayBot::LaneSafe(const GameLevel& p_level, float p_x, engine::Vector3 p_player, float p_hair, double p_time,
                           float p_startDelay, bool p_avoidPickups, bool p_razors) const {
    const float hairReach = p_hair * kHairUnits + 0.6f;
    // A pickup not wanted is kept out of reach like a blade, also on the way to another lane.
    if (p_avoidPickups)
        for (const auto& pickup : Near(p_level.hairPickups, p_player.z - 1.5f, p_player.z + 3.5f)) {
            if (!pickup || !pickup->sceneObject().activeInHierarchy()) continue;
            const engine::Vector3 at = pickup->transform().position();
            const float ahead = at.z - p_player.z;
            if (ahead < 3.5f && ahead > -1.3f && std::abs(at.x - p_x) < 1.25f) return false;
        }
    for (const auto& saw : Near(p_level.saws, p_player.z - hairReach, p_player.z + 4.0f)) {
        if (!saw || !saw->activeInHierarchy()) continue;
        const engine::Vector3 at = saw->transform().position();
        const float ahead = at.z - p_player.z;
        if (ahead < 4.0f && ahead > -hairReach && std::abs(at.x - p_x) < kBladeMargin) return false;
    }
    for (const auto& razor : Near(p_level.razors, p_player.z - hairReach, p_player.z + kLookAhead))
        if (p_razors && razor && RazorCrosses(*razor, p_x, p_player, p_hair, p_time, p_startDelay)) return false;
    return true;
}

bool AutoplayBot::WantsHair(const GameLevel& p_level) const {
    // One more pickup is welcome while it keeps the end scene at or below the aim.
    const PlayerHairControl& hair = *p_level.hair;
    if (m_enoughAtAim && EndSceneOf(hair.normalizedLength()) >= m_aimScene) return false;
    return EndSceneOf(engine::Mathf::Clamp01(hair.normalizedLength() + hair.HairExtensionStep)) <= m_aimScene;
}

float AutoplayBot::PickupScore(const GameLevel& p_level, float p_x, engine::Vector3 p_player) const {
    float score = 0.0f;
    const float hairWeight = WantsHair(p_level) ? 10.0f : -10.0f;
    auto add = [&](const engine::Transform& t, float p_weight) {
        const engine::Vector3 at = t.position();
        const float ahead = at.z - p_player.z;
        if (ahead > 0.3f && ahead < kLookAhead && std::abs(at.x - p_x) < 0.8f) score += p_weight / (1.0f + ahead);
    };
    for (const auto& pickup : Near(p_level.hairPickups, p_player.z, p_player.z + kLookAhead))
        if (pickup && pickup->sceneObject().activeInHierarchy()) add(pickup->transform(), hairWeight);
    for (const auto& hat : Near(p_level.hatPickups, p_player.z, p_player.z + kLookAhead))
        if (hat && hat->sceneObject().activeInHierarchy()) add(hat->transform(), 4.0f);
    // A lane with a blade coming has to be left again soon: the others are better to wait in.
    for (const auto& saw : Near(p_level.saws, p_player.z + 4.0f, p_player.z + 10.0f))
        if (saw && saw->activeInHierarchy() && std::abs(saw->transform().position().x - p_x) < kBladeMargin)
            score -= 0.5f;
    // Enemies that cannot be struck in time cost hair.
    for (const auto& enemy : Near(p_level.enemies, p_player.z, p_player.z + 6.0f)) {
        if (!enemy || enemy->isDead()) continue;
        const engine::Vector3 at = enemy->transform().position();
        const float ahead = at.z - p_player.z;
        if (ahead > 0.0f && ahead < 6.0f && std::abs(at.x - p_x) < 1.2f) score -= 5.0f;  // 0.3 of hair: three pickups
    }
    return score;
}

BotAction AutoplayBot::Decide(const GameLevel& p_level, int p_fps, double p_time) {
    return Paced(Choose(p_level, p_fps, p_time), p_time);
}

BotAction AutoplayBot::Paced(BotAction p_wanted, double p_time) {
    // The first touch, too, comes a while after the level appears (after PLAY).
    if (!m_paced) {
        m_paced = true;
        m_touchSince = p_time + std::max(0.0, m_firstTouch - kMinTouchSeconds);
    }
    if (p_wanted.hold != m_holding) {
        if (p_time - m_touchSince < kMinTouchSeconds) return {m_holding, 0.0f};
        m_holding = p_wanted.hold;
        m_touchSince = p_time;
        p_wanted.dragPixels = 0.0f;  // the finger lands (or lifts) first
    }
    return p_wanted;
}

BotAction AutoplayBot::Choose(const GameLevel& p_level, int p_fps, double p_time) {
    BotAction action;
    if (!p_level.player || !p_level.hair) return action;
    const engine::Vector3 player = p_level.player->transform().position();
    if (player.z >= p_level.finishZ() - 0.5f) return action;  // the level walks the player from here
    if (m_cooldown > 0) --m_cooldown;
    if (m_releaseLeft > 0) {
        --m_releaseLeft;
        return action;
    }
    const float hair = p_level.hair->normalizedLength();

    // Strike what stands within the whip's reach ahead (the box reaches 2.4 times the tip's distance).
    const float reach = std::clamp(2.4f * 10.0f * hair, 2.0f, 5.0f) - 0.4f;
    auto withinReach = [&](engine::Vector3 p_at) {
        const float ahead = p_at.z - player.z;
        return ahead > 0.2f && ahead < reach && std::abs(p_at.x - player.x) < 1.4f;
    };
    bool target = false;
    for (const auto& enemy : Near(p_level.enemies, player.z, player.z + reach))
        target = target || (enemy && !enemy->isDead() && withinReach(enemy->transform().position()));
    for (const auto& wall : Near(p_level.walls, player.z, player.z + reach))
        target =
            target || (wall && wall->sceneObject().activeInHierarchy() && withinReach(wall->transform().position()));
    // The cut trigger is off while the whip swings and comes back on at its end: a blade that the
    // hair passes meanwhile would cut it then. No whip beside a blade.
    for (const auto& saw : Near(p_level.saws, player.z - (hair * kHairUnits + 0.6f), player.z + 3.0f)) {
        if (!saw || !saw->activeInHierarchy()) continue;
        const engine::Vector3 at = saw->transform().position();
        const float ahead = at.z - player.z;
        if (ahead < 3.0f && ahead > -(hair * kHairUnits + 0.6f) && std::abs(at.x - player.x) < kBladeMargin)
            target = false;
    }
    if (target && m_cooldown == 0) {
        m_releaseLeft = kReleaseFrames * p_fps / 60;
        m_cooldown = m_releaseLeft + p_fps / 2;  // a missed strike is not repeated at once
        return action;                           // let go: the whip swings
    }

    // The best lane that is safe all the way there.
    const std::span<const float> lanes = Lanes(p_level);
    const float delay = m_waiting ? 0.3f : 0.0f;
    float bestX = player.x;
    float bestScore = -1e9f;
    bool anySafe = false;
    // Lanes clear of blades, and of unwanted pickups when some lane is.
    for (const bool avoidPickups : {!WantsHair(p_level), false}) {
        for (float x : lanes) {
            // The lane itself and every lane on the way there (not the one it leaves: out of a
            // lane that has turned unsafe is the way to go).
            bool safe = LaneSafe(p_level, x, player, hair, p_time, delay, avoidPickups, true);
            for (float y : lanes)
                if (safe && y != x && std::abs(y - player.x) > 0.3f && std::min(player.x, x) < y &&
                    y < std::max(player.x, x))
                    safe = LaneSafe(p_level, y, player, hair, p_time, delay, avoidPickups, true);
            if (!safe) continue;
            anySafe = true;
            const float score = PickupScore(p_level, x, player) - 0.05f * std::abs(x - player.x);
            if (score > bestScore) {
                bestScore = score;
                bestX = x;
            }
        }
        if (anySafe) break;
    }
    if (!anySafe) {
        // No lane is clear: wait short of the blades (a release swings the whip, which is
        // harmless), of a razor's sweep and of a standing blade in this lane alike.
        bool close = false;
        for (const auto& razor : Near(p_level.razors, player.z, player.z + 2.5f))
            if (razor) {
                const float ahead = razor->transform().position().z - player.z;
                close = close || (ahead > 0.0f && ahead < 2.5f);
            }
        if (close) {
            m_waiting = true;
            return action;
        }
    }
    m_waiting = false;
    action.hold = true;
    const float dx = bestX - player.x;
    if (std::abs(dx) > 0.05f) action.dragPixels = std::clamp(dx * kPixelsPerUnit, -kMaxDragPixels, kMaxDragPixels);
    return action;
}

}  // namespace app
