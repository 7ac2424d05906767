/*
 * Break starts the sound through the static SFXPlayer first, and only then deactivates the object
 * that owns this component.
 */
#include "level/breakable_wall.h"

#include "audio_fx/sfx_player.h"
#include "engine/scene/field_traits.h"
#include "engine/scene/method_table.h"
#include "engine/scene/scene_object.h"

ENGINE_DEFINE_COMPONENT(BreakableWall, "BreakableWall")
void BreakableWall::Reflect(engine::TypeBuilder<BreakableWall>&) {}

void BreakableWall::Break() {
    SFXPlayer::PlayRandomSFXType(SFXPlayer::SFXType::Break, SFXPlayer::SFXChannel::SFX, 1.0f);
    sceneObject().SetActive(false);
}
