/*
 * Pairs the tunable members of GameSettings with string names in its type description, through
 * pointers to members, so no instance is needed to describe them.
 */
#include "core/game_settings.h"

#include "engine/scene/field_traits.h"
#include "engine/scene/method_table.h"

ENGINE_DEFINE_COMPONENT(GameSettings, "GameSettings")
void GameSettings::Reflect(engine::TypeBuilder<GameSettings>& type) {
    // The string is separate from the member: renaming the member alone leaves the registered name
    // unchanged.
    type.fields.add("DragSpeed", &GameSettings::DragSpeed);
    type.fields.add("TapTime", &GameSettings::TapTime);
    type.fields.add("InputScreenArea", &GameSettings::InputScreenArea);
    type.fields.add("XRunwayPosMin", &GameSettings::XRunwayPosMin);
    type.fields.add("XRunwayPosMax", &GameSettings::XRunwayPosMax);
    type.fields.add("HairColors", &GameSettings::HairColors);
    type.fields.add("HairAffirmActivationCount", &GameSettings::HairAffirmActivationCount);
}
