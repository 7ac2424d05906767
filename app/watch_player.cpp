/*
 * Plays a recorded run at a chosen pace and draws its progress bar. Each frame adds the speed to a
 * credit, and every whole unit of it pays for one session step. Nothing steps backwards, so a seek
 * has the restart callback supply a new session and plays that forward. The bar lives in the
 * session's world and is therefore rebuilt after each swap.
 */
#include "app/watch_player.h"

#include <cstdio>

#include "app/window_overlay.h"

namespace app {

WatchPlayer::WatchPlayer(GameSession& p_session, std::function<GameSession&()> p_restart, bool p_keyHints)
    : m_restart(std::move(p_restart)), m_session(&p_session), m_keyHints(p_keyHints) {}

double WatchPlayer::runSeconds() const {
    const RunRecording* run = m_session->watched();
    return run ? m_session->world().timeAsDouble() - run->clock.time : 0.0;
}

double WatchPlayer::runLength() const {
    const RunRecording* run = m_session->watched();
    double length = 0.0;
    if (run)
        for (const float dt : run->input.frameTimes) length += dt;
    return length;
}

void WatchPlayer::Frame() {
    if (!m_paused) {
        m_credit += speed();
        for (; m_credit >= 1.0f && !m_session->Done(); m_credit -= 1.0f)
            m_session->Step(m_session->FrameTime(m_session->fixedStep()));
        // A finished run takes no steps, so the credit would otherwise grow with every frame.
        if (m_session->Done()) m_credit = 0.0f;
    }
    ShowBar();
}

void WatchPlayer::SeekTo(double p_seconds) {
    // The label belongs to the world being replaced, so it is let go first. Clearing the
    // remembered text makes ShowBar write to the new label even when the words are the same.
    m_bar = nullptr;
    m_shown.clear();
    // The 1e-6 below absorbs rounding in the summed times: at 4.9999999 s a seek to 5 s takes no
    // further step.
    m_session = &m_restart();
    // The run replays frame by frame: it can only be reached from its start.
    while (!m_session->Done() && runSeconds() + 1e-6 < p_seconds)
        m_session->Step(m_session->FrameTime(m_session->fixedStep()));
    m_credit = 0.0f;
}

void WatchPlayer::ShowBar() {
    if (!m_bar) {
        engine::World& world = m_session->world();
        engine::SceneObject& root = OverlayCanvas(world, "WatchBar", 950);
        engine::SceneObject& band =
            OverlayBand(world, "WatchBarBand", root, {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 110}, 0.6f);
        engine::SceneObject& label =
            OverlayRect(world, "WatchBarLabel", band, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, 0});
        m_bar = OverlayLabel(label, 30, engine::TextAnchor::MiddleCenter);
    }
    char text[160];
    const double at = runSeconds(), length = runLength();
    std::snprintf(text, sizeof text, "%s %gx  %d:%02d / %d:%02d%s", m_paused ? "PAUSED" : "PLAYING",
                  static_cast<double>(speed()), static_cast<int>(at) / 60, static_cast<int>(at) % 60,
                  static_cast<int>(length) / 60, static_cast<int>(length) % 60,
                  m_keyHints ? "   Space pause  S speed  R restart  <- -> seek" : "");
    if (m_shown == text) return;
    m_shown = text;
    m_bar->text = text;
}

}  // namespace app
