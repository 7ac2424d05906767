#pragma once
// RenderBackend: what draws a frame (the GL ES renderer in platform/). The render system hands
// it the frame at the end of each World::Step; it reads the render data and changes nothing.
namespace engine {

class World;
class RenderSystem;

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual void RenderFrame(World& p_world, const RenderSystem& p_scene) = 0;
};

}  // namespace engine
