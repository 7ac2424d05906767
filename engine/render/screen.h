#pragma once
// Screen: the size of the game's drawing surface in pixels (1080 x 1920 portrait until the
// platform reports the window or canvas). Screen points have their origin at the lower left.
namespace engine {

class Screen {
public:
    Screen() = delete;

    static int width();
    static int height();
    // Sizes below 1 pixel are refused with a logged error; the size stays as it was.
    static void SetSize(int p_width, int p_height);

    static constexpr int kDefaultWidth = 1080;
    static constexpr int kDefaultHeight = 1920;
};

}  // namespace engine
