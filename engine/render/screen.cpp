#include "engine/render/screen.h"

#include <string>

#include "engine/services/log.h"

namespace engine {

namespace {
int g_width = Screen::kDefaultWidth;
int g_height = Screen::kDefaultHeight;
}  // namespace

int Screen::width() { return g_width; }
int Screen::height() { return g_height; }

void Screen::SetSize(int p_width, int p_height) {
    if (p_width < 1 || p_height < 1) {
        Log::Error("Screen size " + std::to_string(p_width) + " x " + std::to_string(p_height) +
                   " refused: both sides must be at least 1 pixel");
        return;
    }
    g_width = p_width;
    g_height = p_height;
}

}  // namespace engine
