/*
 * Registers the HUD's model as a component type and lists the coin icon, the coin counter and the
 * two tutorial texts by name among the type's fields.
 */
#include "ui/in_game_ui_model.h"

#include "engine/scene/field_traits.h"
#include "engine/scene/method_table.h"

namespace Velmora::UI {

ENGINE_DEFINE_COMPONENT(InGameUIModel, "Velmora.UI.InGameUIModel")
void InGameUIModel::Reflect(engine::TypeBuilder<InGameUIModel>& type) {
    type.fields.add("CoinIcon", &InGameUIModel::CoinIcon);
    type.fields.add("CoinCountText", &InGameUIModel::CoinCountText);
    type.fields.add("TapReleaseWhipTutorialText", &InGameUIModel::TapReleaseWhipTutorialText);
    type.fields.add("HoldSwipMoveTutorialText", &InGameUIModel::HoldSwipMoveTutorialText);
}

}  // namespace Velmora::UI
