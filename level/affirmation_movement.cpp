/*
 * Raises an object with a routine that moves it a step per frame until it passes a fixed height.
 * Activation starts the routine and deactivation stops it.
 */
#include "level/affirmation_movement.h"

#include "engine/math/vector3.h"
#include "engine/scene/field_traits.h"
#include "engine/scene/method_table.h"
#include "engine/scene/time.h"
#include "engine/scene/transform.h"

ENGINE_DEFINE_COMPONENT(AffirmationMovement, "AffirmationMovement")
void AffirmationMovement::Reflect(engine::TypeBuilder<AffirmationMovement>& type) {
    type.fields.add("MaxHeight", &AffirmationMovement::MaxHeight);
    type.fields.add("MoveSpeed", &AffirmationMovement::MoveSpeed);
}

void AffirmationMovement::OnActivate() { StartRoutine(MoveAffirmation()); }

// Ends an unfinished rise, so the next activation does not run beside it.
void AffirmationMovement::OnDeactivate() { StopAllRoutines(); }

engine::Routine AffirmationMovement::MoveAffirmation() {
    const float targetHeight = (transform().position() + engine::Vector3::Up() * MaxHeight).y;
    if (!(MoveSpeed > 0.0f)) co_return;
    while (!(transform().position().y > targetHeight)) {
        // At MoveSpeed 2, a frame of 0.02 seconds rises 0.04 units.
        transform().Translate(engine::Vector3::Up() * (MoveSpeed * engine::Time::deltaTime()));
        co_await engine::NextFrame{};
    }
}
