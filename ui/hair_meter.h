#pragma once
// HairMeter: the HUD's hair-length gauge. The hair is the score, so the run's end scene can be
// read off the bar: `fill` (a Filled image) shows the current length, `percent` writes it as a
// percentage, and the bar turns from the defeat colour to the win colour at 1/6, the length that
// first wins. The end-scene marks along the bar are content of the HUD template. It reads the
// first active hair control it finds and changes nothing in the game.
#include <cstdint>

#include "engine/math/color.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

class PlayerHairControl;

class HairMeter : public engine::Behaviour {
    ENGINE_COMPONENT(HairMeter, engine::Behaviour)

public:
    engine::Ref<engine::Image> fill;
    engine::Ref<engine::Text> percent;
    engine::Color defeatColor{0.9f, 0.2f, 0.2f, 1.0f};
    engine::Color winColor{1.0f, 0.78f, 0.15f, 1.0f};

    // What the bar shows, -1 before the first update.
    float shownLength() const { return m_shown; }

    void OnStart() override;
    void OnUpdate() override;

    // Whole percent of a normalised length, as the label writes it (0.30000001 is "30%").
    static std::int32_t Percent(float p_length);

private:
    engine::Ref<PlayerHairControl> m_hair;  // found once, then kept while it lives
    float m_shown = -1.0f;
};
