#pragma once
// RenderSystem: the active, enabled render components of a world (mesh renderers, line
// renderers, particle effects, rope strands, blob shadows, cameras, canvases), listed in the
// order they became active, and the hand-over of each frame to a backend. Components add and
// remove themselves as they activate and deactivate, so the lists never hold a destroyed
// component. Each keeps its place in its list (a SlotList): adding and removing cost the same
// however many a level holds (a removal leaves a hole, closed up once holes are a quarter of the
// list). No GL here.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/scene/slot_list.h"
#include "engine/scene/world_system.h"

namespace engine {

class BlobShadow;
class Camera;
class Canvas;
class LineRenderer;
class MeshRenderer;
class ParticleEffect;
class RenderBackend;
struct RenderOverlay;
class RopeStrand;

class RenderSystem final : public WorldSystem {
public:
    RenderSystem();
    // Last of the render phase, after anything else that prepares the frame.
    int Order() const override { return 1000; }
    void OnRender(World& p_world) override;

    // Not owned; null draws nothing (headless runs).
    void SetBackend(RenderBackend* p_backend) { m_backend = p_backend; }
    RenderBackend* backend() const { return m_backend; }
    // Renderers of another world drawn see-through in this one's frame; null for none. Not owned.
    void SetOverlay(const RenderOverlay* p_overlay) { m_overlay = p_overlay; }
    const RenderOverlay* overlay() const { return m_overlay; }

    template <class F>
    void ForEachMeshRenderer(F&& p_visit) const {
        Visit(m_meshes, p_visit);
    }
    template <class F>
    void ForEachLineRenderer(F&& p_visit) const {
        Visit(m_lines, p_visit);
    }
    template <class F>
    void ForEachParticleEffect(F&& p_visit) const {
        Visit(m_particles, p_visit);
    }
    template <class F>
    void ForEachRopeStrand(F&& p_visit) const {
        Visit(m_ropes, p_visit);
    }
    template <class F>
    void ForEachBlobShadow(F&& p_visit) const {
        Visit(m_shadows, p_visit);
    }
    template <class F>
    void ForEachCamera(F&& p_visit) const {
        Visit(m_cameras, p_visit);
    }
    // Active, enabled canvases, root or not (Canvas::CollectRootCanvases sorts the roots).
    template <class F>
    void ForEachCanvas(F&& p_visit) const {
        Visit(m_canvases, p_visit);
    }

    std::size_t meshRendererCount() const { return m_meshes.list.count(); }
    std::size_t lineRendererCount() const { return m_lines.list.count(); }
    std::size_t particleEffectCount() const { return m_particles.list.count(); }
    std::size_t ropeStrandCount() const { return m_ropes.list.count(); }
    std::size_t cameraCount() const { return m_cameras.list.count(); }
    std::size_t blobShadowCount() const { return m_shadows.list.count(); }
    std::size_t canvasCount() const { return m_canvases.list.count(); }

    // Called by the components from OnActivate / OnDeactivate.
    void Add(MeshRenderer& p_r);
    void Remove(MeshRenderer& p_r);
    void Add(LineRenderer& p_r);
    void Remove(LineRenderer& p_r);
    void Add(ParticleEffect& p_r);
    void Remove(ParticleEffect& p_r);
    void Add(RopeStrand& p_r);
    void Remove(RopeStrand& p_r);
    void Add(BlobShadow& p_s);
    void Remove(BlobShadow& p_s);
    void Add(Camera& p_c);
    void Remove(Camera& p_c);
    void Add(Canvas& p_c);
    void Remove(Canvas& p_c);

private:
    template <class T>
    struct Listed {
        explicit Listed(typename SlotList<T>::Place p_place) : list(p_place) {}
        SlotList<T> list;
        int visiting = 0;  // walks in progress: no closing up under them (the next removal does)
    };
    template <class T, class F>
    static void Visit(Listed<T>& p_list, F& p_visit) {
        // By index: a visitor that deactivates something leaves a hole, and one that activates
        // something is visited too.
        struct Walking {
            Listed<T>& listed;
            explicit Walking(Listed<T>& p_l) : listed(p_l) { ++listed.visiting; }
            ~Walking() { --listed.visiting; }
        } walking(p_list);
        for (std::size_t i = 0; i < p_list.list.slots(); ++i)
            if (T* item = p_list.list[i]) p_visit(*item);
    }
    template <class T>
    static void RemoveFrom(Listed<T>& p_list, T& p_item) {
        if (p_list.list.Remove(p_item) && p_list.visiting == 0) p_list.list.CompactIfSparse();
    }

    RenderBackend* m_backend = nullptr;
    const RenderOverlay* m_overlay = nullptr;
    // Mutable: a walk from a const caller marks the list so that removals under it leave holes.
    mutable Listed<MeshRenderer> m_meshes;
    mutable Listed<LineRenderer> m_lines;
    mutable Listed<ParticleEffect> m_particles;
    mutable Listed<RopeStrand> m_ropes;
    mutable Listed<BlobShadow> m_shadows;
    mutable Listed<Camera> m_cameras;
    mutable Listed<Canvas> m_canvases;
};

}  // namespace engine
