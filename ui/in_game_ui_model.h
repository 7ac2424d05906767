#pragma once
// InGameUIModel: the HUD's content inside the display root: the coin icon every coin flies to,
// the counter, and the two tutorial texts (inactive in the template).
#include "engine/scene/ref.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "ui/framework/mvc_ui_model.h"

namespace Velmora::UI {

class InGameUIModel : public Tobrisk::UI::MVCUIModel {
    ENGINE_COMPONENT(InGameUIModel, Tobrisk::UI::MVCUIModel)

public:
    // Coin Collection
    engine::Ref<engine::Image> CoinIcon;
    engine::Ref<engine::Text> CoinCountText;
    engine::Ref<engine::SceneObject> TapReleaseWhipTutorialText;
    engine::Ref<engine::SceneObject> HoldSwipMoveTutorialText;
};

}  // namespace Velmora::UI
