/*
 * Turns a transform and lens settings into view and projection matrices, and converts points
 * between world, viewport and screen space. World points pass through the view matrix, the
 * projection and the divide by w to reach the viewport, then pixelRect scales them to pixels; the
 * reverse functions undo those steps. Matrices are recomputed from the current transform, fields
 * and Screen size at each call, so nothing needs refreshing after a change. While active, the
 * camera is listed with the RenderSystem, which is where main() searches.
 */
#include "engine/render/camera.h"

#include "engine/render/render_system.h"
#include "engine/render/screen.h"
#include "engine/scene/field_traits.h"
#include "engine/scene/method_table.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"

namespace engine {

ENGINE_DEFINE_COMPONENT(Camera, "engine.Camera")
void Camera::Reflect(TypeBuilder<Camera>& type) {
    type.fields.add("fieldOfView", &Camera::fieldOfView);
    type.fields.add("nearClip", &Camera::nearClip);
    type.fields.add("farClip", &Camera::farClip);
    type.fields.add("rect", &Camera::rect);
    type.fields.add("clearColor", &Camera::clearColor);
    type.fields.add("clearFlags", &Camera::clearFlags);
}

Camera* Camera::main() {
    const World* world = World::CurrentOrNull();
    return world ? main(*world) : nullptr;
}

Camera* Camera::main(const World& p_world) {
    const RenderSystem* render = p_world.FindSystem<RenderSystem>();
    if (!render) return nullptr;
    Camera* found = nullptr;
    render->ForEachCamera([&](Camera& c) {
        // The visit goes on after a match, so the check on found keeps the first one.
        if (!found && c.sceneObject().CompareTag(kMainCameraTag)) found = &c;
    });
    return found;
}

Rect Camera::pixelRect() const {
    const float w = static_cast<float>(Screen::width());
    const float h = static_cast<float>(Screen::height());
    // Both edges are clipped separately: x = 0.5 with width 1 on an 800-pixel screen covers 400 to
    // 800.
    const float x0 = Mathf::Clamp01(rect.x), x1 = Mathf::Clamp01(rect.x + rect.width);
    const float y0 = Mathf::Clamp01(rect.y), y1 = Mathf::Clamp01(rect.y + rect.height);
    // A negative width or height collapses to an empty rect instead of an inverted one.
    return Rect::MinMaxRect(x0 * w, y0 * h, Mathf::Max(x0, x1) * w, Mathf::Max(y0, y1) * h);
}

// The rect may end between pixels, so its size is rounded; aspect() uses the unrounded size.
int Camera::pixelWidth() const { return static_cast<int>(Mathf::Round(pixelRect().width)); }
int Camera::pixelHeight() const { return static_cast<int>(Mathf::Round(pixelRect().height)); }

float Camera::aspect() const {
    const Rect r = pixelRect();
    return r.height > 0.0f && r.width > 0.0f ? r.width / r.height : 1.0f;
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    const Transform& t = transform();
    const Quaternion rot = t.rotation();
    const Vector3 eye = t.position();
    // The rows are the camera's axes, and the last column moves the eye to the origin. Scale is
    // left out here and in cameraToWorldMatrix, which keeps the two inverse to each other.
    const Vector3 r = rot.right(), u = rot.up(), f = rot.forward();
    Matrix4x4 v = Matrix4x4::Identity();
    v.SetRow(0, Vector4(r, -Vector3::Dot(r, eye)));
    v.SetRow(1, Vector4(u, -Vector3::Dot(u, eye)));
    v.SetRow(2, Vector4(f, -Vector3::Dot(f, eye)));
    return v;
}

Matrix4x4 Camera::cameraToWorldMatrix() const {
    const Transform& t = transform();
    return Matrix4x4::TRS(t.position(), t.rotation(), Vector3::One());
}

float Camera::screenFieldOfView() const {
    const float screenHeight = static_cast<float>(Screen::height());
    const float playHeight = Screen::playArea().height;
    // The negated comparison also catches a NaN height, and equal heights need no widening.
    if (!(playHeight > 0.0f) || screenHeight == playHeight) return fieldOfView;
    // The tangent is scaled, not the angle, because visible height grows with the tangent. At 60
    // degrees with a screen twice as tall as the play area, 0.577 becomes 1.155, giving about 98.2
    // degrees.
    const float halfTan = Mathf::Tan(fieldOfView * 0.5f * Mathf::Deg2Rad) * (screenHeight / playHeight);
    return 2.0f * Mathf::Atan2(halfTan, 1.0f) * Mathf::Rad2Deg;
}

Matrix4x4 Camera::projectionMatrix() const {
    return Matrix4x4::Perspective(screenFieldOfView(), aspect(), nearClip, farClip);
}

Vector3 Camera::WorldToViewportPoint(Vector3 p_world) const {
    const Vector3 view = worldToCameraMatrix().MultiplyPoint3x4(p_world);
    const Vector4 clip = projectionMatrix() * Vector4(view, 1.0f);
    if (clip.w == 0.0f) return {0.5f, 0.5f, view.z};  // on the camera's plane: no image
    return {(clip.x / clip.w + 1.0f) * 0.5f, (clip.y / clip.w + 1.0f) * 0.5f, view.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 p_viewport) const {
    const Rect r = pixelRect();
    return {r.x + p_viewport.x * r.width, r.y + p_viewport.y * r.height, p_viewport.z};
}

Vector3 Camera::ScreenToViewportPoint(Vector3 p_screen) const {
    const Rect r = pixelRect();
    // An empty rect has no inverse mapping, so the coordinate falls back to 0.
    const float x = r.width != 0.0f ? (p_screen.x - r.x) / r.width : 0.0f;
    const float y = r.height != 0.0f ? (p_screen.y - r.y) / r.height : 0.0f;
    return {x, y, p_screen.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 p_world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(p_world));
}

Vector3 Camera::ViewportToWorldPoint(Vector3 p_viewport) const {
    // Undo the projection at camera-space depth z: x_ndc = P00 * x / z, y_ndc = P11 * y / z.
    const Matrix4x4 proj = projectionMatrix();
    const float z = p_viewport.z;
    const float ndcX = p_viewport.x * 2.0f - 1.0f;
    const float ndcY = p_viewport.y * 2.0f - 1.0f;
    // Viewport x 0.75 is ndc 0.5; with P00 = 1 and z = 10 that is 5 units to the right in camera
    // space.
    const float sx = proj(0, 0) != 0.0f ? z / proj(0, 0) : 0.0f;
    const float sy = proj(1, 1) != 0.0f ? z / proj(1, 1) : 0.0f;
    return cameraToWorldMatrix().MultiplyPoint3x4({ndcX * sx, ndcY * sy, z});
}

Vector3 Camera::ScreenToWorldPoint(Vector3 p_screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(p_screen));
}

Ray Camera::ViewportPointToRay(Vector3 p_viewport) const {
    // The direction through depth 1, so a near plane at 0 still gives one.
    const Vector3 onNear = ViewportToWorldPoint({p_viewport.x, p_viewport.y, nearClip});
    const Vector3 atOne = ViewportToWorldPoint({p_viewport.x, p_viewport.y, 1.0f});
    // Points at one viewport position but different depths lie on one line through the eye, so
    // this direction also passes through onNear.
    return Ray(onNear, atOne - transform().position());
}

Ray Camera::ScreenPointToRay(Vector3 p_screen) const { return ViewportPointToRay(ScreenToViewportPoint(p_screen)); }

void Camera::OnActivate() { world().GetSystem<RenderSystem>().Add(*this); }
void Camera::OnDeactivate() { world().GetSystem<RenderSystem>().Remove(*this); }

}  // namespace engine
