/*
 * Polls the player's hair length each update and writes it to the bar and the label when it has
 * changed. OnStart forces a first write, so the gauge is right before the first regular update.
 */
#include "ui/hair_meter.h"

#include <cmath>
#include <string>

#include "engine/math/mathf.h"
#include "engine/scene/field_traits.h"
#include "engine/scene/method_table.h"
#include "engine/scene/world.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "player/player_hair_control.h"

ENGINE_DEFINE_COMPONENT(HairMeter, "HairMeter")
void HairMeter::Reflect(engine::TypeBuilder<HairMeter>& type) {
    type.fields.add("fill", &HairMeter::fill);
    type.fields.add("percent", &HairMeter::percent);
    type.fields.add("defeatColor", &HairMeter::defeatColor);
    type.fields.add("winColor", &HairMeter::winColor);
}

std::int32_t HairMeter::Percent(float p_length) {
    // Adding a half before floor rounds to the nearest whole percent: 0.126 becomes 12.6, then
    // 13.1, and gives 13.
    return static_cast<std::int32_t>(std::floor(engine::Mathf::Clamp01(p_length) * 100.0f + 0.5f));
}

void HairMeter::OnStart() {
    // -1 lies outside the clamped range 0 to 1, so the comparison in OnUpdate cannot match and the
    // widgets get written.
    m_shown = -1.0f;
    OnUpdate();
}

void HairMeter::OnUpdate() {
    // A control that is gone or inactive is searched for again; until one is found the length
    // counts as 0.
    if (!m_hair || !m_hair->isActiveAndEnabled()) m_hair = world().FindFirstActive<PlayerHairControl>();
    const PlayerHairControl* hair = m_hair.get();
    const float length = hair ? engine::Mathf::Clamp01(hair->normalizedLength()) : 0.0f;
    if (length == m_shown) return;
    m_shown = length;
    // A length of 0.16 gives 0.96, floored to 0, and the defeat colour; 0.17 gives 1.02, floored
    // to 1, and the win colour.
    if (engine::Image* bar = fill.get()) {
        bar->fillAmount = length;
        // The same test as the end scene's index: floor(length x 6) of 0 is the defeat.
        bar->color = std::floor(length * 6.0f) < 1.0f ? defeatColor : winColor;
    }
    if (engine::Text* label = percent.get()) label->text = std::to_string(Percent(length)) + "%";
}
