#pragma once
// CoinsManager: the coin wallet. Keeps the player's coin total in the settings store under
// "CoinsCount", announces dropped coins to the HUD and lends it the coin images of the pool.
#include <cstdint>

#include "core/mono_singleton.h"
#include "engine/events/static_event.h"
#include "engine/math/vector3.h"
#include "engine/scene/scene_object.h"

class CoinsManager : public Tobrisk::MonoSingleton<CoinsManager> {
    ENGINE_COMPONENT(CoinsManager, Tobrisk::MonoSingleton<CoinsManager>)

public:
    // Coins to show: world position, number of coins.
    static inline engine::StaticEvent<engine::Vector3, std::int32_t> OnSpawnCoins{"CoinsManager.OnSpawnCoins"};

    // UI Animation Values
    float CoinUIOffsetStrength = 50.0f;
    float CoinUIOffsetTravelTime = 0.2f;
    float CoinUIOffsetPerCoinDelay = 0.2f;
    float CoinUIOffsetCornerTravelDelay = 0.2f;
    float CoinUICornerTravelTime = 0.4f;
    float CoinUICornerPerCoinDelay = 0.3f;

    void SpawnCoins(engine::Vector3 p_pos, std::int32_t p_count);

    // A coin image from the UI_CoinMini pooler; nullptr when it refuses or is missing.
    static engine::SceneObject* GetCoinsUIObject();
    static void ReturnCoinToPool(engine::SceneObject& p_coinObj);

    // The stored total, 0 when absent.
    std::int32_t GetCoinsCount() const { return StoredCoinsCount(); }
    // The same, for screens in scenes that hold no wallet (the start screen).
    static std::int32_t StoredCoinsCount();
    // Adds max(p_count, 0) to the total, saturating at the largest 32-bit value; returns the
    // new total.
    std::int32_t AddCoins(std::int32_t p_count);
};
