/*
 * Filters trigger entries by tag and raises a static event without arguments, so handlers are not
 * told which collider entered.
 */
#include "level/ending_area_trigger.h"

#include "engine/physics/collider.h"
#include "engine/scene/field_traits.h"
#include "engine/scene/method_table.h"

ENGINE_DEFINE_COMPONENT(EndingAreaTrigger, "EndingAreaTrigger")
void EndingAreaTrigger::Reflect(engine::TypeBuilder<EndingAreaTrigger>&) {}

void EndingAreaTrigger::OnTriggerEnter(engine::Collider& other) {
    if (other.CompareTag("Player")) OnPlayerEnter.Raise();
}
