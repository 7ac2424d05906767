/*
 * Registers the hat index as a field and answers a pick-up with SparkleAndLeave alone.
 */
#include "level/hat_collectible.h"

#include "engine/scene/field_traits.h"
#include "engine/scene/method_table.h"

ENGINE_DEFINE_COMPONENT(HatCollectible, "HatCollectible")
void HatCollectible::Reflect(engine::TypeBuilder<HatCollectible>& type) {
    type.fields.add("Index", &HatCollectible::Index);
}

void HatCollectible::OnPickUp() { SparkleAndLeave(); }
