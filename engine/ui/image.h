#pragma once
// Image: a sprite, named as the content names it, drawn over the rect.
#include <string>

#include "engine/ui/graphic.h"

namespace engine {

class Image final : public Graphic {
    ENGINE_COMPONENT(Image, Graphic)

public:
    enum class Type { Simple, Sliced, Tiled, Filled };

    std::string sprite;  // empty: a plain rect in `color`
    Type type = Type::Simple;
    float fillAmount = 1.0f;  // for Filled: the part drawn, 0..1
};

}  // namespace engine
