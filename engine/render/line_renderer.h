#pragma once
// LineRenderer: a polyline through settable points, drawn with one width and colour. Points are
// world positions when useWorldSpace is set, else local to the object's transform.
// Changing a point never allocates; the point count allocates only when it grows past what it
// has held before. An index outside the points is a logged error and changes nothing.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/vector3.h"
#include "engine/scene/behaviour.h"

namespace engine {

class LineRenderer : public Behaviour {
    ENGINE_COMPONENT(LineRenderer, Behaviour)

public:
    float width = 0.1f;
    Color color = Color::white();
    bool useWorldSpace = true;

    int positionCount() const { return static_cast<int>(m_positions.size()); }
    // New points start at the origin; a negative count is an error and counts as 0.
    void SetPositionCount(int p_count);
    void SetPosition(int p_index, Vector3 p_position);
    // The origin for an index outside the points (with a logged error).
    Vector3 GetPosition(int p_index) const;
    std::span<const Vector3> positions() const { return m_positions; }
    // A point in world space, whatever useWorldSpace says.
    Vector3 GetWorldPosition(int p_index) const;

    void OnActivate() override;
    void OnDeactivate() override;

private:
    bool CheckIndex(int p_index, const char* p_call) const;

    std::vector<Vector3> m_positions;
    friend class RenderSystem;
    std::int32_t m_renderSlot = -1;  // its place in the render system's list, -1 when not listed
};

}  // namespace engine
