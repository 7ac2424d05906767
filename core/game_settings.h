#pragma once
// GameSettings: the tuning values set in the level editor, read through GameSettings::instance().
#include <cstdint>
#include <vector>

#include "core/hair_color.h"
#include "core/mono_singleton.h"

class GameSettings : public Tobrisk::MonoSingleton<GameSettings> {
    ENGINE_COMPONENT(GameSettings, Tobrisk::MonoSingleton<GameSettings>)

public:
    // Player UI Controller Settings
    float DragSpeed = 5.0f;
    // Time, in seconds, during which an input still counts as a tap.
    float TapTime = 0.2f;
    // Area that maps screen space to runway lateral space. 0.8 means 80% of space maps to 100%
    // of runway width. Range 0 to 1.
    float InputScreenArea = 0.8f;
    // X pos of lower edge of runway, relative to the center.
    float XRunwayPosMin = -3.5f;
    // X pos of upper edge of runway, relative to the center.
    float XRunwayPosMax = 3.5f;

    // Hair
    std::vector<HairColor> HairColors;
    // Every this-many-th hair pickup shows the affirmation effect; 0 shows it never.
    std::int32_t HairAffirmActivationCount = 5;
};
