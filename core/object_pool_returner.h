#pragma once
// ObjectPoolReturner: placed on a pooled template; returns its object to the pooler at
// p_poolType LifeTime seconds after each activation.
#include "core/velmora_pool.h"
#include "engine/scene/behaviour.h"

class ObjectPoolReturner : public engine::Behaviour {
    ENGINE_COMPONENT(ObjectPoolReturner, engine::Behaviour)

public:
    VelmoraPool::PoolType p_poolType = VelmoraPool::PoolType::UI_CoinMini;
    float LifeTime = 1.0f;

    // Runs as the delayed call; a direct call returns at once and cancels what is pending.
    void ReturnToPool();

protected:
    void OnActivate() override;
};
