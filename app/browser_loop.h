#pragma once
// The game in a web page: a loop over GameSession driven by the browser's animation frames. Each
// frame it lays the canvas out for the window (9:16, letterboxed, device pixels), hands the
// touches and the mouse of the frame to the session as pointer events, steps the session by the
// real time passed (at most 1/15 s, so a tab coming back does not jump) and draws into the
// canvas. The coin total is in /data, which the page keeps in IndexedDB: it is stored again
// after every save. The play goes on through RETRY and NEXT for as long as the page is open;
// each time the result screen shows, the run's summary is printed (one JSON line on the
// console), as is the time of the first frame. With --input, the page plays the script and
// stops when it is done.
//
// Interruptions: while the page is hidden, or its GL context is lost, the game waits (no step,
// no drawing) and its sound is suspended; it goes on where it was when the page shows again or
// the context is back (the renderer is made again on it, since every GL object went with it).
// A failure (no WebGL 2) stays written on the page.
//
// Browser build only; main() calls it when the game runs in a page (not under node).
#include "app/command_line.h"

namespace app {

// Starts the game and, when it starts, never returns (the browser calls the frames from then
// on). Returns the exit code when it cannot start: 2 for a bad input or content file, 1 for
// anything else (no WebGL 2), with the reason on the console and the page. Options that make no
// sense in a page (--headless, --screenshot, --data-dir) are ignored with a notice.
int RunInBrowser(const Options& p_options);

// True when the game runs under node rather than in a page.
bool RunningUnderNode();

}  // namespace app
