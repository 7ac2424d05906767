#pragma once
// Camera: a perspective view from its object's transform, looking along the transform's forward
// axis (+z) with its up as up. The viewport rect is the share of the screen it draws to, 0..1
// from the lower left (clipped to the screen).
//
// Coordinate spaces: world; camera (view) space with x right, y up and z the distance along the
// camera's forward; viewport, x and y 0..1 across the camera's rect from its lower left, z the
// camera-space distance; screen, pixels from the screen's lower left, z the same distance.
#include <cstdint>

#include "engine/math/math.h"
#include "engine/scene/behaviour.h"

namespace engine {

class Camera : public Behaviour {
    ENGINE_COMPONENT(Camera, Behaviour)

public:
    static constexpr const char* kMainCameraTag = "MainCamera";

    float fieldOfView = 60.0f;  // vertical, degrees, across the screen's 9:16 play area
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    Rect rect{0.0f, 0.0f, 1.0f, 1.0f};
    Color clearColor{0.19f, 0.30f, 0.47f, 1.0f};
    // Sky: the renderer's sky gradient behind the scene, with distance fog in its horizon colour.
    // SolidColor: a plain clear to clearColor, the fog in that colour.
    enum class ClearFlags : int { Skybox = 0, SolidColor = 1 };
    ClearFlags clearFlags = ClearFlags::SolidColor;

    // The first active, enabled camera tagged "MainCamera" (in the order cameras became active)
    // in the current world; null when there is none.
    static Camera* main();
    static Camera* main(const World& p_world);

    Rect pixelRect() const;
    int pixelWidth() const;
    int pixelHeight() const;
    // Width over height of the pixel rect; 1 for an empty rect.
    float aspect() const;

    Matrix4x4 worldToCameraMatrix() const;
    Matrix4x4 cameraToWorldMatrix() const;
    // The vertical angle the whole pixel rect spans: fieldOfView widened by as much as the screen
    // is taller than its play area, so that every shape sees the play at the same size.
    float screenFieldOfView() const;
    Matrix4x4 projectionMatrix() const;

    // A point behind the camera (z < 0) comes out mirrored, as the projection gives it.
    Vector3 WorldToViewportPoint(Vector3 p_world) const;
    Vector3 WorldToScreenPoint(Vector3 p_world) const;
    Vector3 ViewportToWorldPoint(Vector3 p_viewport) const;
    Vector3 ScreenToWorldPoint(Vector3 p_screen) const;
    Vector3 ScreenToViewportPoint(Vector3 p_screen) const;
    Vector3 ViewportToScreenPoint(Vector3 p_viewport) const;
    // From the near plane through the screen point.
    Ray ScreenPointToRay(Vector3 p_screen) const;
    Ray ViewportPointToRay(Vector3 p_viewport) const;

    void OnActivate() override;
    void OnDeactivate() override;

private:
    friend class RenderSystem;
    std::int32_t m_renderSlot = -1;  // its place in the render system's list, -1 when not listed
};

}  // namespace engine
