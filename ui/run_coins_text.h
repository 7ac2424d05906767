#pragma once
// RunCoinsText: shows the coins this run has brought in, for the result screen: the wallet's
// total now less the total when the level started, written into `text` as prefix + count +
// suffix whenever it changes (coins still flying when the screen shows count up as they land).
// It belongs on an object that is active from the level's start (the screen's root), with the
// text anywhere under the screen. Without a wallet it shows 0.
#include <cstdint>
#include <string>

#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"

namespace engine {
class Text;
}

class CoinsManager;

class RunCoinsText : public engine::Behaviour {
    ENGINE_COMPONENT(RunCoinsText, engine::Behaviour)

public:
    engine::Ref<engine::Text> text;
    std::string prefix = "+";
    std::string suffix;

    std::int32_t runCoins() const { return m_shown; }

    void OnStart() override;
    void OnUpdate() override;

private:
    std::int32_t Total();

    engine::Ref<CoinsManager> m_wallet;  // found once: a scan of the scenes each frame grows with the level

    std::int32_t m_start = 0;
    std::int32_t m_shown = -1;
};
