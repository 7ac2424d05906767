#pragma once
// RenderOverlay: a few renderers of another world drawn see-through into this world's frame
// (the ghost of a run beside the player). A render system points at one at most, not owned;
// the backend draws the active, enabled ones among them, blended, their colours' alpha times
// `alpha`, after the world's own.
#include <vector>

#include "engine/scene/ref.h"

namespace engine {

class MeshRenderer;
class RopeStrand;

struct RenderOverlay {
    std::vector<Ref<MeshRenderer>> meshes;
    std::vector<Ref<RopeStrand>> strands;
    float alpha = 0.4f;
};

}  // namespace engine
