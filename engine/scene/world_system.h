#pragma once
// WorldSystem: an engine service that the frame loop calls at fixed points (physics after the
// fixed updates, the pointer event system, animators and timelines, camera placement, the
// renderer). Systems are created on first use by World::GetSystem<S>() and live with the world.
namespace engine {

class World;

class WorldSystem {
public:
    virtual ~WorldSystem() = default;
    // Within one phase, systems run by ascending order value.
    virtual int Order() const { return 0; }
    virtual void OnFixedStep(World&) {}        // after OnFixedUpdate: trigger detection
    virtual void OnInput(World&) {}            // deliver queued pointer events
    virtual void OnRoutines(World&) {}         // after the updates, just before the routine pass
    virtual void OnAnimate(World&) {}          // animators, then timeline directors
    virtual void OnAfterLateUpdate(World&) {}  // follow cameras
    virtual void OnRender(World&) {}           // hand the frame to the renderer
    virtual void OnSceneUnload(World&) {}      // a single-mode scene load is about to destroy objects
};

}  // namespace engine
