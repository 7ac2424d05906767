#pragma once
// GhostMark: the HUD mark of the race with the ghost, under the coin counter: "AHEAD" in green
// or "BEHIND" in red by the difference in hair length (in hundredths of the meter), "EVEN" when
// level. A canvas of the play's world that survives scene loads, drawn over the game's screens
// and deaf to pointers; made on first use, so a play without a ghost has no extra objects.
#include "engine/scene/ref.h"
#include "engine/scene/world.h"
#include "engine/ui/text.h"

namespace app {

class GhostMark {
public:
    // p_player and p_ghost: hair lengths from 0 to 1.
    void Show(engine::World& p_world, float p_player, float p_ghost);
    // Any other word in the mark's place ("REPLAY").
    void ShowText(engine::World& p_world, const char* p_text, engine::Color p_color);
    void Hide();

private:
    void Ensure(engine::World& p_world);

    engine::Ref<engine::SceneObject> m_band;
    engine::Ref<engine::Text> m_text;
    int m_shown = -1000;  // the difference on show, in hundredths
};

}  // namespace app
