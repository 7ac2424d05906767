#include "level/razor_obstacle.h"

#include "engine/math/mathf.h"
#include "engine/scene/field_traits.h"
#include "engine/scene/method_table.h"
#include "engine/scene/time.h"
#include "engine/scene/transform.h"

ENGINE_DEFINE_COMPONENT(RazorObstacle, "RazorObstacle")
void RazorObstacle::Reflect(engine::TypeBuilder<RazorObstacle>& type) {
    type.fields.add("MinPos", &RazorObstacle::MinPos);
    type.fields.add("MaxPos", &RazorObstacle::MaxPos);
    type.fields.add("AnimSpeed", &RazorObstacle::AnimSpeed);
}

void RazorObstacle::OnActivate() { StartRoutine(loopMove()); }

void RazorObstacle::OnDeactivate() { StopAllRoutines(); }

engine::Routine RazorObstacle::loopMove() {
    const float angularRate = AnimSpeed * 2.0f * 3.1415927f;
    const engine::Vector3 origin = transform().position();
    const engine::Vector3 minEnd = origin + MinPos;
    const engine::Vector3 maxEnd = origin + MaxPos;
    while (true) {
        const float s = engine::Mathf::Clamp01(engine::Mathf::Sin(engine::Time::time() * angularRate) * 0.5f + 0.5f);
        transform().SetPosition(minEnd + (maxEnd - minEnd) * s);
        co_await engine::NextFrame{};
    }
}
