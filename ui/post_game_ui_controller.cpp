#include "ui/post_game_ui_controller.h"

#include "engine/scene/field_traits.h"
#include "engine/scene/method_table.h"

ENGINE_DEFINE_COMPONENT(PostGameUIController, "PostGameUIController")
void PostGameUIController::Reflect(engine::TypeBuilder<PostGameUIController>&) {}
