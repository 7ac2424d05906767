#pragma once
// HeadlessRunner: a play of the game without a window. A GameSession steps at a fixed 1/fps (or
// the frame times an input script recorded), fed by the autoplay bot or the script, until the
// session says the play is done. A screenshot, when asked, is an offscreen GL frame.
#include "app/command_line.h"
#include "app/run_summary.h"

namespace app {

// Plays the run p_options asks for. Throws InputError when the input script cannot be used;
// everything else (a screenshot that cannot be made, an unknown button) is logged.
RunSummary RunHeadless(const Options& p_options);

}  // namespace app
