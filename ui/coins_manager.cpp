/*
 * Holds no coin count of its own: reads and additions go straight to the settings store under one
 * key, which is why the total can be read without a wallet instance. Spawning coins only raises an
 * event with the position and count and leaves the total alone. Coin images are borrowed from one
 * pooler and go back through the same lookup.
 */
#include "ui/coins_manager.h"

#include <algorithm>
#include <limits>

#include "core/object_pool_manager.h"
#include "core/velmora_pool.h"
#include "engine/scene/field_traits.h"
#include "engine/scene/method_table.h"
#include "engine/services/log.h"
#include "engine/services/settings_store.h"

namespace {
constexpr const char* kCoinsCountKey = "CoinsCount";

// Looked up afresh on each call instead of being cached; null when there is no pool manager, so
// both callers test the result before using it.
Tobrisk::ObjectPooling::ObjectPooler* CoinPooler() {
    auto* manager = Tobrisk::ObjectPooling::ObjectPoolManager::instance();
    if (!manager) return nullptr;
    return manager->GetObjectPooler(static_cast<std::int32_t>(VelmoraPool::PoolType::UI_CoinMini));
}
}  // namespace

ENGINE_DEFINE_COMPONENT(CoinsManager, "CoinsManager")
void CoinsManager::Reflect(engine::TypeBuilder<CoinsManager>& type) {
    type.fields.add("CoinUIOffsetStrength", &CoinsManager::CoinUIOffsetStrength);
    type.fields.add("CoinUIOffsetTravelTime", &CoinsManager::CoinUIOffsetTravelTime);
    type.fields.add("CoinUIOffsetPerCoinDelay", &CoinsManager::CoinUIOffsetPerCoinDelay);
    type.fields.add("CoinUIOffsetCornerTravelDelay", &CoinsManager::CoinUIOffsetCornerTravelDelay);
    type.fields.add("CoinUICornerTravelTime", &CoinsManager::CoinUICornerTravelTime);
    type.fields.add("CoinUICornerPerCoinDelay", &CoinsManager::CoinUICornerPerCoinDelay);
}

void CoinsManager::SpawnCoins(engine::Vector3 p_pos, std::int32_t p_count) { OnSpawnCoins.Raise(p_pos, p_count); }

engine::SceneObject* CoinsManager::GetCoinsUIObject() {
    auto* pooler = CoinPooler();
    return pooler ? pooler->GiveSceneObject() : nullptr;
}

void CoinsManager::ReturnCoinToPool(engine::SceneObject& p_coinObj) {
    auto* pooler = CoinPooler();
    if (!pooler) {
        engine::Log::Error("No coin image pooler at pool index 0; the coin image is not returned", p_coinObj.name());
        return;
    }
    pooler->ReturnObject(p_coinObj);
}

std::int32_t CoinsManager::StoredCoinsCount() { return engine::SettingsStore::Current().GetInt(kCoinsCountKey, 0); }

// Negative counts are raised to 0, so this call cannot lower the total: with 10 stored, adding -3
// leaves 10 and adding 5 gives 15. The result is read back from the store, not worked out from
// p_count.
std::int32_t CoinsManager::AddCoins(std::int32_t p_count) {
    // Added, not set: games sharing the data folder each add their coins to the stored total.
    engine::SettingsStore::Current().AddInt(kCoinsCountKey, std::max<std::int32_t>(p_count, 0));
    return GetCoinsCount();
}
