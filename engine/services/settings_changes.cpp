/*
 * Keeps a compact record of pending settings edits, at most one per key, plus a clear-all flag
 * that takes effect before them. Single-key edits go through Fold, which merges each with the one
 * already pending for its key; FoldIn feeds it another record's edits, and ApplyTo plays the
 * result onto a map. m_pending counts the live entries, so it must change together with their
 * pending flags.
 */
#include "engine/services/settings_changes.h"

#include <algorithm>
#include <limits>

namespace engine {

namespace {
// An amount this large already moves any 32-bit value to the end of its range: -2147483648 +
// 4294967296 is 2147483648, which is held to 2147483647. Larger amounts can be cut to it without
// changing a result.
constexpr std::int64_t kAmountLimit = std::int64_t{1} << 32;  // past any two 32-bit values
}

std::int32_t SaturatedAdd(std::int64_t p_value, std::int64_t p_amount) {
    // The amount is cut before the sum, so the 64-bit addition cannot overflow for a p_value in
    // the 32-bit range.
    const std::int64_t sum = p_value + std::clamp(p_amount, -kAmountLimit, kAmountLimit);
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

void SettingsChanges::Clear() {
    m_clearAll = false;
    m_pending = 0;
    for (auto& entry : m_keys) {
        entry.second.pending = false;
    }
}

void SettingsChanges::Set(const std::string& p_key, std::int32_t p_value) {
    Fold(p_key, {SettingsChange::Kind::Set, p_value, true});
}

void SettingsChanges::Add(const std::string& p_key, std::int32_t p_amount) {
    Fold(p_key, {SettingsChange::Kind::Add, p_amount, true});
}

void SettingsChanges::Delete(const std::string& p_key) { Fold(p_key, {SettingsChange::Kind::Delete, 0, true}); }

void SettingsChanges::DeleteAll() {
    // Clear also resets m_clearAll, so the flag has to be set after it.
    Clear();
    m_clearAll = true;
}

void SettingsChanges::Fold(const std::string& p_key, const SettingsChange& p_later) {
    auto it = m_keys.find(p_key);
    if (it == m_keys.end()) {
        it = m_keys.emplace(p_key, SettingsChange{}).first;
    }
    SettingsChange& earlier = it->second;
    if (!earlier.pending) {
        ++m_pending;
        earlier = p_later;
        // After a clear, an amount adds to nothing: it is the value.
        if (m_clearAll && p_later.kind == SettingsChange::Kind::Add) {
            earlier = {SettingsChange::Kind::Set, SaturatedAdd(0, p_later.value), true};
        }
        return;
    }
    // A later Set or Delete wins outright. An Add merges: Add 3 then Add 4 is Add 7, Set 10 then
    // Add 5 is Set 15, and Delete then Add 5 is Set 5, since a deleted key counts as 0.
    if (p_later.kind != SettingsChange::Kind::Add) {
        earlier = p_later;
    } else if (earlier.kind == SettingsChange::Kind::Add) {
        earlier.value = std::clamp(earlier.value + p_later.value, -kAmountLimit, kAmountLimit);
    } else {
        const std::int64_t base = earlier.kind == SettingsChange::Kind::Set ? earlier.value : 0;
        earlier = {SettingsChange::Kind::Set, SaturatedAdd(base, p_later.value), true};
    }
}

void SettingsChanges::FoldIn(const SettingsChanges& p_later) {
    // Has to come before the loop, or it would wipe the edits just folded in.
    if (p_later.m_clearAll) {
        DeleteAll();
    }
    for (const auto& [key, change] : p_later.m_keys) {
        if (change.pending) {
            Fold(key, change);
        }
    }
}

// Leaves the record pending, so applying it twice adds its amounts twice.
void SettingsChanges::ApplyTo(SettingsMap& r_values) const {
    if (m_clearAll) {
        r_values.clear();
    }
    for (const auto& [key, change] : m_keys) {
        if (!change.pending) {
            continue;
        }
        switch (change.kind) {
            // The cast loses nothing: a Set value comes from a 32-bit argument or from
            // SaturatedAdd.
            case SettingsChange::Kind::Set: r_values[key] = static_cast<std::int32_t>(change.value); break;
            case SettingsChange::Kind::Add: {
                const auto it = r_values.find(key);
                r_values[key] = SaturatedAdd(it != r_values.end() ? it->second : 0, change.value);
                break;
            }
            case SettingsChange::Kind::Delete: r_values.erase(key); break;
        }
    }
}

void SettingsChanges::Swap(SettingsChanges& r_other) {
    std::swap(m_clearAll, r_other.m_clearAll);
    std::swap(m_pending, r_other.m_pending);
    m_keys.swap(r_other.m_keys);
}

}  // namespace engine
