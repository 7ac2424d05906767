/*
 * Registers a behaviour whose empty Reflect adds no fields to the type.
 */
#include "level/enemy_movement.h"

#include "engine/scene/field_traits.h"
#include "engine/scene/method_table.h"

ENGINE_DEFINE_COMPONENT(EnemyMovement, "EnemyMovement")
void EnemyMovement::Reflect(engine::TypeBuilder<EnemyMovement>&) {}
