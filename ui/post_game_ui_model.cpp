/*
 * Registers the result screen's four references under the names of their members; PostGameUIView
 * reads them from its model copy and checks each for null before using it.
 */
#include "ui/post_game_ui_model.h"

#include "engine/scene/field_traits.h"
#include "engine/scene/method_table.h"

namespace Velmora::UI {

ENGINE_DEFINE_COMPONENT(PostGameUIModel, "Velmora.UI.PostGameUIModel")
void PostGameUIModel::Reflect(engine::TypeBuilder<PostGameUIModel>& type) {
    type.fields.add("RestartButton", &PostGameUIModel::RestartButton);
    type.fields.add("NextLevelButton", &PostGameUIModel::NextLevelButton);
    type.fields.add("SuccessSplashScreen", &PostGameUIModel::SuccessSplashScreen);
    type.fields.add("FailSplashScreen", &PostGameUIModel::FailSplashScreen);
}

}  // namespace Velmora::UI
