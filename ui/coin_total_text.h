#pragma once
// CoinTotalText: writes the stored coin total into `text` (prefix + count) whenever it changes,
// for the start screen's coin. It needs no wallet in its scene.
#include <cstdint>
#include <string>

#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"

namespace engine {
class Text;
}

class CoinTotalText : public engine::Behaviour {
    ENGINE_COMPONENT(CoinTotalText, engine::Behaviour)

public:
    engine::Ref<engine::Text> text;
    std::string prefix;

    void OnStart() override;
    void OnUpdate() override;

private:
    std::int32_t m_shown = -1;
};
