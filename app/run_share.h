#pragma once
// A run as text to share: "hw1." and the run recording packed small (every number in as few
// bytes as it needs, runs of equal frame lengths counted once, event times as frame counts)
// in URL-safe base64, short enough for a link's fragment. Packing and unpacking give back the
// very same recording, bit for bit, so a shared run replays exactly as its file does.
#include <filesystem>
#include <string>
#include <string_view>

#include "app/run_recording.h"

namespace app {

inline constexpr std::string_view kShareTextPrefix = "hw1.";

std::string RunToShareText(const RunRecording& p_run);
// Throws InputError saying what is wrong with the text (cut short, not this game's, too long).
RunRecording RunFromShareText(std::string_view p_text, const std::string& p_expectedLevel);

// What --watch names: a share text (or an address whose fragment holds one), else a recording's file.
RunRecording LoadWatchedRun(const std::string& p_what);

}  // namespace app
