#pragma once
// WatchPlayer: the controls of a run being watched (--watch): pause, a speed of 0.5x, 1x, 2x or
// 4x, restart, and a seek that plays the run again from its start to the time asked for (a run
// can only be reached by playing it). The window's keys drive it (Space, S, R, Left and Right)
// and a bar at the bottom of the screen shows where the run stands. At 2x the session steps two
// recorded frames a frame; at 0.5x one every other frame.
#include <functional>
#include <string>

#include "app/game_session.h"
#include "engine/scene/ref.h"
#include "engine/ui/text.h"

namespace app {

class WatchPlayer {
public:
    static constexpr float kSpeeds[] = {0.5f, 1.0f, 2.0f, 4.0f};
    static constexpr double kSeekSeconds = 5.0;

    // p_session plays the run from its start; p_restart replaces it with a new one and returns it.
    // p_keyHints: the bar names the window's keys (the page has buttons of its own).
    WatchPlayer(GameSession& p_session, std::function<GameSession&()> p_restart, bool p_keyHints = true);

    GameSession& session() { return *m_session; }
    // One frame of the window or the page: the steps the speed gives, unless paused; then the bar.
    // The run steps at its recorded pace, and past its recording at the session's fixed step,
    // never at the display's: a watched run comes out the same on every screen.
    void Frame();
    void TogglePause() { m_paused = !m_paused; }
    void NextSpeed() { m_speed = (m_speed + 1) % 4; }
    void Restart() { SeekTo(0.0); }
    // Plays the run again from its start up to p_seconds into it (as far as it goes).
    void SeekTo(double p_seconds);
    void Seek(double p_by) { SeekTo(runSeconds() + p_by); }

    bool paused() const { return m_paused; }
    float speed() const { return kSpeeds[m_speed]; }
    double runSeconds() const;
    double runLength() const;

private:
    void ShowBar();

    std::function<GameSession&()> m_restart;
    GameSession* m_session;
    bool m_paused = false;
    int m_speed = 1;
    bool m_keyHints;
    float m_credit = 0.0f;
    engine::Ref<engine::Text> m_bar;
    std::string m_shown;
};

}  // namespace app
