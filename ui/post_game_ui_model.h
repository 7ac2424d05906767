#pragma once
// PostGameUIModel: the result screen's content: the two replay buttons and the two splashes
// (inactive in the template), all inside the display root.
#include "engine/scene/ref.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/button.h"
#include "ui/framework/mvc_ui_model.h"

namespace Velmora::UI {

class PostGameUIModel : public Tobrisk::UI::MVCUIModel {
    ENGINE_COMPONENT(PostGameUIModel, Tobrisk::UI::MVCUIModel)

public:
    engine::Ref<engine::Button> RestartButton;
    engine::Ref<engine::Button> NextLevelButton;
    engine::Ref<engine::SceneObject> SuccessSplashScreen;
    engine::Ref<engine::SceneObject> FailSplashScreen;
};

}  // namespace Velmora::UI
