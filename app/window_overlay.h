#pragma once
// WindowOverlay: what the window shows over the game: "PAUSED" while game time stands still,
// and the F3 panel of frame figures. It is a canvas of the play's world that survives scene
// loads, drawn last and deaf to pointers; made on first use, so a play that never pauses or
// opens the panel has no extra objects.
#include <string>

#include "engine/scene/ref.h"
#include "engine/scene/world.h"
#include "engine/ui/text.h"

namespace app {

// A screen rectangle under p_parent, and a text on it that pointers pass through: the pieces
// of the overlays the app lays over the game.
engine::SceneObject& OverlayRect(engine::World& p_world, const char* p_name, engine::SceneObject& p_parent,
                                 engine::Vector2 p_anchorMin, engine::Vector2 p_anchorMax, engine::Vector2 p_pivot,
                                 engine::Vector2 p_position, engine::Vector2 p_size);
engine::Text* OverlayLabel(engine::SceneObject& p_object, int p_size, engine::TextAnchor p_alignment);
// A root canvas drawn at p_order over the game's screens, surviving scene loads.
engine::SceneObject& OverlayCanvas(engine::World& p_world, const char* p_name, int p_order);
// A band of see-through black under p_parent that pointers pass through.
engine::SceneObject& OverlayBand(engine::World& p_world, const char* p_name, engine::SceneObject& p_parent,
                                 engine::Vector2 p_anchorMin, engine::Vector2 p_anchorMax, engine::Vector2 p_pivot,
                                 engine::Vector2 p_position, engine::Vector2 p_size, float p_alpha);

class WindowOverlay {
public:
    explicit WindowOverlay(engine::World& p_world) : m_world(p_world) {}

    void ShowPaused(bool p_shown);
    // An empty text hides the panel.
    void ShowStats(const std::string& p_text);

private:
    void Ensure();

    engine::World& m_world;
    engine::Ref<engine::Text> m_paused;
    engine::Ref<engine::SceneObject> m_pausedBand;
    engine::Ref<engine::Text> m_stats;
    engine::Ref<engine::SceneObject> m_statsBack;
};

}  // namespace app
