#pragma once
// VelmoraPool: the game's pool indices (positions in ObjectPoolManager.objectPoolers) and two
// small index helpers.
#include <cstdint>

#include "engine/scene/behaviour.h"

class VelmoraPool : public engine::Behaviour {
    ENGINE_COMPONENT(VelmoraPool, engine::Behaviour)

public:
    enum class PoolType : std::int32_t {
        UI_CoinMini = 0,
        FX_Sparkle = 1,
        FX_WhipHit = 2,
        FX_CoinExpl = 3,
        FX_HairAffirm = 4,
        FX_WhipAffirm = 5,
    };

    enum class CharType : std::int32_t {
        Player = 0,
        Enemy = 1,
        Man_01 = 2,
        Man_02 = 3,
        Man_03 = 4,
    };

    enum class FXType : std::int32_t {
        Sparkle = 0,
        WhipHit = 1,
    };

    // Every character uses the sparkle pool.
    static std::int32_t GetCharPoolIndex(CharType p_charType);
    // FX_WhipHit for WhipHit, FX_Sparkle for every other effect.
    static std::int32_t GetFXPoolIndex(FXType p_fxType);
};
