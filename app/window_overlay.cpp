/*
 * Builds the canvases, bands and labels that the app lays over the game, and switches the pause
 * band and the figures panel on and off. The free functions build on one another: a root canvas, a
 * band made of a rectangle plus an image, and a label on a rectangle. WindowOverlay makes both its
 * panels in one go, inactive, at the first request to show either, and afterwards only changes
 * their text and active state. It keeps a reference to the world, which must outlive it.
 */
#include "app/window_overlay.h"

#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace app {

engine::SceneObject& OverlayRect(engine::World& p_world, const char* p_name, engine::SceneObject& p_parent,
                                 engine::Vector2 p_anchorMin, engine::Vector2 p_anchorMax, engine::Vector2 p_pivot,
                                 engine::Vector2 p_position, engine::Vector2 p_size) {
    engine::SceneObject& o = p_world.CreateObject(p_name, &p_parent.transform());
    auto* rect = o.AddComponent<engine::RectTransform>();
    rect->SetAnchors(p_anchorMin, p_anchorMax);
    rect->SetPivot(p_pivot);
    rect->SetSizeDelta(p_size);
    rect->SetAnchoredPosition(p_position);
    return o;
}

engine::Text* OverlayLabel(engine::SceneObject& p_object, int p_size, engine::TextAnchor p_alignment) {
    auto* text = p_object.AddComponent<engine::Text>();
    text->fontSize = p_size;
    text->alignment = p_alignment;
    // A press that lands on the words has to reach the game beneath them.
    text->raycastTarget = false;
    return text;
}

engine::SceneObject& OverlayCanvas(engine::World& p_world, const char* p_name, int p_order) {
    engine::SceneObject& root = p_world.CreateObject(p_name);
    root.AddComponent<engine::Canvas>()->sortingOrder = p_order;
    root.AddComponent<engine::CanvasScaler>()->referenceResolution = {1080, 1920};
    // Marking the root is enough for the bands and labels too, since they are parented under it.
    p_world.MarkSurviveSceneLoad(root);
    return root;
}

engine::SceneObject& OverlayBand(engine::World& p_world, const char* p_name, engine::SceneObject& p_parent,
                                 engine::Vector2 p_anchorMin, engine::Vector2 p_anchorMax, engine::Vector2 p_pivot,
                                 engine::Vector2 p_position, engine::Vector2 p_size, float p_alpha) {
    engine::SceneObject& band =
        OverlayRect(p_world, p_name, p_parent, p_anchorMin, p_anchorMax, p_pivot, p_position, p_size);
    auto* back = band.AddComponent<engine::Image>();
    back->color = {0, 0, 0, p_alpha};
    back->raycastTarget = false;
    return band;
}

void WindowOverlay::Ensure() {
    // Both labels come out of the same pass, so this test keeps later calls from building a second
    // canvas over the first.
    if (m_paused && m_stats) return;
    engine::SceneObject& root = OverlayCanvas(m_world, "WindowOverlay", 1000);  // over every screen of the game
    engine::SceneObject& paused =
        OverlayBand(m_world, "Paused", root, {0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 220}, 0.55f);
    engine::SceneObject& pausedLabel =
        OverlayRect(m_world, "PausedLabel", paused, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    m_paused = OverlayLabel(pausedLabel, 120, engine::TextAnchor::MiddleCenter);
    m_paused->text = "PAUSED";
    m_pausedBand = &paused;
    paused.SetActive(false);

    engine::SceneObject& stats = OverlayBand(m_world, "Stats", root, {1, 1}, {1, 1}, {1, 1}, {-16, -16}, {660, 190},
                                             0.6f);  // clear of the coin counter
    // The label stretches over its panel but is 24 narrower and 16 lower, which leaves a margin of
    // 12 at the left and right and 8 at the top and bottom.
    engine::SceneObject& statsLabel =
        OverlayRect(m_world, "StatsLabel", stats, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-24, -16});
    m_stats = OverlayLabel(statsLabel, 34, engine::TextAnchor::UpperLeft);
    m_statsBack = &stats;
    stats.SetActive(false);
}

void WindowOverlay::ShowPaused(bool p_shown) {
    // Hiding a band that was never made must not create the overlay.
    if (!p_shown && !m_paused) return;
    Ensure();
    m_pausedBand->SetActive(p_shown);
}

void WindowOverlay::ShowStats(const std::string& p_text) {
    if (p_text.empty() && !m_stats) return;
    Ensure();
    if (m_stats->text != p_text) m_stats->text = p_text;
    // An empty text is still stored in the label, but it also turns the whole panel off,
    // background included.
    m_statsBack->SetActive(!p_text.empty());
}

}  // namespace app
