/*
 * Registers the start screen's model as a component type and lists its start button by name among
 * the type's fields.
 */
#include "ui/game_start_ui_model.h"

#include "engine/scene/field_traits.h"
#include "engine/scene/method_table.h"

namespace Velmora::UI {

ENGINE_DEFINE_COMPONENT(GameStartUIModel, "Velmora.UI.GameStartUIModel")
void GameStartUIModel::Reflect(engine::TypeBuilder<GameStartUIModel>& type) {
    type.fields.add("StartButton", &GameStartUIModel::StartButton);
}

}  // namespace Velmora::UI
