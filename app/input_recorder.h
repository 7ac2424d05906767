#pragma once
// InputRecorder: writes down every input of a play (pointer events, button presses by name) at
// the game time it reached the world, and the length of every frame, as an input script that
// replays the play exactly (see input_script.h). The play's session writes it as the play goes,
// each time whole and atomically, ending with a quit at the time of writing: a crash loses at
// most the last moments, and what is left replays up to them.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/input_script.h"

namespace app {

// A script as JSON text, one event a line; frame times only when it has them.
std::string InputScriptJson(const InputScript& p_script, std::optional<double> p_quitAt = std::nullopt);

class InputRecorder {
public:
    static constexpr int kPointers = 10;

    void Down(double p_time, int p_pointer, engine::Vector2 p_position);
    // p_movement: since the pointer's last event, as the replay adds it up.
    void Move(double p_time, int p_pointer, engine::Vector2 p_movement);
    void Up(double p_time, int p_pointer);
    void Cancel(double p_time, int p_pointer);
    void Press(double p_time, const std::string& p_button);
    // The play ended here (the player quit, or a headless play was over).
    void Quit(double p_time);
    void Frame(float p_dt) { m_script.frameTimes.push_back(p_dt); }
    // The game screen played on (the last one, if the window was resized); a 9:16 one is not written.
    void Screen(int p_width, int p_height) {
        const bool play = p_width * 1920 == p_height * 1080;
        m_script.screenWidth = play ? 0 : p_width;
        m_script.screenHeight = play ? 0 : p_height;
    }

    const InputScript& script() const { return m_script; }
    // The script as JSON text, one event a line; with p_quitAt, ending with a quit then unless
    // it ends with one already.
    std::string ToJson(std::optional<double> p_quitAt = std::nullopt) const;
    // Replaces the file atomically (synced when p_final); false with r_error set when it cannot
    // be written.
    bool Write(const std::filesystem::path& p_path, std::optional<double> p_quitAt, bool p_final,
               std::string& r_error) const;

private:
    InputScript m_script;
};

}  // namespace app
