#pragma once
// HairColor: the colour pair of the hair (material base colour and emission colour).
//
// Sharing: a colour is a plain value. The palette (GameSettings.HairColors) owns its entries,
// a hair pickup keeps its own copy of the entry it takes, and PlayerCollecting.OnHairCollect
// passes the pickup's record as `const HairColor&`, valid for that raise only; a receiver copies
// what it keeps. Nothing edits a colour at play time, so copies behave as the shared record
// would, and no reference can outlive the settings or the pickup that holds the colour.
#include "engine/math/color.h"
#include "engine/scene/field_traits.h"

struct HairColor {
    engine::Color MainColor{0, 0, 0, 0};
    engine::Color EmissionColor{0, 0, 0, 0};

    static void Reflect(engine::FieldList<HairColor>& f) {
        f.add("MainColor", &HairColor::MainColor);
        f.add("EmissionColor", &HairColor::EmissionColor);
    }

    friend bool operator==(const HairColor&, const HairColor&) = default;
};
