#pragma once
// HatCollectible: a pickup that puts one of the player's three hats on.
#include <cstdint>

#include "level/collectible.h"

class HatCollectible : public Collectible {
    ENGINE_COMPONENT(HatCollectible, Collectible)

public:
    // Which hat, 0..2.
    std::int32_t Index = 0;

    void OnPickUp() override;
};
