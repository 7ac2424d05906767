#pragma once
// CoinCollectionUI: a coin-count holder kept for the screen content; it has no behaviour of its
// own (the HUD drives the counter).
#include <cstdint>

#include "engine/scene/behaviour.h"

class CoinCollectionUI : public engine::Behaviour {
    ENGINE_COMPONENT(CoinCollectionUI, engine::Behaviour)

    std::int32_t m_currentCoinCount = 0;
};
