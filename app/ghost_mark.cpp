/*
 * Builds one overlay label on first use and rewrites it only when its content changes; both ways
 * of showing go through Ensure, which also undoes Hide.
 */
#include "app/ghost_mark.h"

#include <cmath>
#include <string>

#include "app/window_overlay.h"

namespace app {

void GhostMark::Ensure(engine::World& p_world) {
    if (!m_text) {
        engine::SceneObject& root = OverlayCanvas(p_world, "GhostMark", 900);  // under the window's overlay
        engine::SceneObject& band =
            OverlayBand(p_world, "GhostMarkBand", root, {0, 1}, {0, 1}, {0, 1}, {40, -172}, {330, 70}, 0.45f);
        engine::SceneObject& label =
            OverlayRect(p_world, "GhostMarkLabel", band, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        m_text = OverlayLabel(label, 40, engine::TextAnchor::MiddleCenter);
        m_band = &band;
        m_shown = -1000;
    }
    m_band->SetActive(true);
}

void GhostMark::ShowText(engine::World& p_world, const char* p_text, engine::Color p_color) {
    Ensure(p_world);
    if (m_text->text == p_text) return;
    m_text->text = p_text;
    m_text->color = p_color;
    // Lengths from 0 to 1 differ by -100 to 100 hundredths, so -1000 matches none and the next
    // Show replaces this word even if the difference has not moved.
    m_shown = -1000;
}

void GhostMark::Show(engine::World& p_world, float p_player, float p_ghost) {
    Ensure(p_world);
    // Lengths 0.62 and 0.50 give 12, shown as "AHEAD +12"; a gap under half a hundredth rounds to
    // 0, "EVEN".
    const int difference = static_cast<int>(std::lround((p_player - p_ghost) * 100.0f));
    if (difference == m_shown) return;
    m_shown = difference;
    if (difference > 0) {
        m_text->text = "AHEAD +" + std::to_string(difference);
        m_text->color = {0.55f, 1.0f, 0.55f, 1.0f};
    } else if (difference < 0) {
        m_text->text = "BEHIND " + std::to_string(difference);
        m_text->color = {1.0f, 0.55f, 0.5f, 1.0f};
    } else {
        m_text->text = "EVEN";
        m_text->color = {1.0f, 1.0f, 1.0f, 1.0f};
    }
}

void GhostMark::Hide() {
    // Before first use there is no band, so this does nothing.
    if (m_band) m_band->SetActive(false);
}

}  // namespace app
