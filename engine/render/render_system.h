#pragma once
// RenderSystem: the active, enabled render components of a world (mesh renderers, line
// renderers, particle effects, rope strands, blob shadows, cameras), listed in the order they became active,
// and the hand-over of each frame to a backend. Components add and remove themselves as they
// activate and deactivate, so the lists never hold a destroyed component. No GL here.
#include <algorithm>
#include <vector>

#include "engine/scene/world_system.h"

namespace engine {

class BlobShadow;
class Camera;
class LineRenderer;
class MeshRenderer;
class ParticleEffect;
class RenderBackend;
class RopeStrand;

class RenderSystem final : public WorldSystem {
public:
    // Last of the render phase, after anything else that prepares the frame.
    int Order() const override { return 1000; }
    void OnRender(World& p_world) override;

    // Not owned; null draws nothing (headless runs).
    void SetBackend(RenderBackend* p_backend) { m_backend = p_backend; }
    RenderBackend* backend() const { return m_backend; }

    template <class F>
    void ForEachMeshRenderer(F&& p_visit) const { Visit(m_meshes, p_visit); }
    template <class F>
    void ForEachLineRenderer(F&& p_visit) const { Visit(m_lines, p_visit); }
    template <class F>
    void ForEachParticleEffect(F&& p_visit) const { Visit(m_particles, p_visit); }
    template <class F>
    void ForEachRopeStrand(F&& p_visit) const { Visit(m_ropes, p_visit); }
    template <class F>
    void ForEachBlobShadow(F&& p_visit) const { Visit(m_shadows, p_visit); }
    template <class F>
    void ForEachCamera(F&& p_visit) const { Visit(m_cameras, p_visit); }

    std::size_t meshRendererCount() const { return m_meshes.size(); }
    std::size_t lineRendererCount() const { return m_lines.size(); }
    std::size_t particleEffectCount() const { return m_particles.size(); }
    std::size_t ropeStrandCount() const { return m_ropes.size(); }
    std::size_t cameraCount() const { return m_cameras.size(); }
    std::size_t blobShadowCount() const { return m_shadows.size(); }

    // Called by the components from OnActivate / OnDeactivate.
    void Add(MeshRenderer& p_r) { AddTo(m_meshes, &p_r); }
    void Remove(MeshRenderer& p_r) { RemoveFrom(m_meshes, &p_r); }
    void Add(LineRenderer& p_r) { AddTo(m_lines, &p_r); }
    void Remove(LineRenderer& p_r) { RemoveFrom(m_lines, &p_r); }
    void Add(ParticleEffect& p_r) { AddTo(m_particles, &p_r); }
    void Remove(ParticleEffect& p_r) { RemoveFrom(m_particles, &p_r); }
    void Add(RopeStrand& p_r) { AddTo(m_ropes, &p_r); }
    void Remove(RopeStrand& p_r) { RemoveFrom(m_ropes, &p_r); }
    void Add(BlobShadow& p_s) { AddTo(m_shadows, &p_s); }
    void Remove(BlobShadow& p_s) { RemoveFrom(m_shadows, &p_s); }
    void Add(Camera& p_c) { AddTo(m_cameras, &p_c); }
    void Remove(Camera& p_c) { RemoveFrom(m_cameras, &p_c); }

private:
    template <class T, class F>
    static void Visit(const std::vector<T*>& p_list, F& p_visit) {
        // By index: a visitor that deactivates something only shortens the walk.
        for (std::size_t i = 0; i < p_list.size(); ++i) p_visit(*p_list[i]);
    }
    template <class T>
    static void AddTo(std::vector<T*>& p_list, T* p_item) {
        if (std::find(p_list.begin(), p_list.end(), p_item) == p_list.end()) p_list.push_back(p_item);
    }
    template <class T>
    static void RemoveFrom(std::vector<T*>& p_list, T* p_item) {
        p_list.erase(std::remove(p_list.begin(), p_list.end(), p_item), p_list.end());
    }

    RenderBackend* m_backend = nullptr;
    std::vector<MeshRenderer*> m_meshes;
    std::vector<LineRenderer*> m_lines;
    std::vector<ParticleEffect*> m_particles;
    std::vector<RopeStrand*> m_ropes;
    std::vector<BlobShadow*> m_shadows;
    std::vector<Camera*> m_cameras;
};

}  // namespace engine
