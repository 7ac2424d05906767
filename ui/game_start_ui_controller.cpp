#include "ui/game_start_ui_controller.h"

#include "engine/scene/field_traits.h"
#include "engine/scene/method_table.h"

ENGINE_DEFINE_COMPONENT(GameStartUIController, "GameStartUIController")
void GameStartUIController::Reflect(engine::TypeBuilder<GameStartUIController>&) {}
