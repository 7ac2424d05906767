#pragma once
// GameStartUIModel: the start screen's content, one start button inside the display root.
#include "engine/scene/ref.h"
#include "engine/ui/button.h"
#include "ui/framework/mvc_ui_model.h"

namespace Velmora::UI {

class GameStartUIModel : public Tobrisk::UI::MVCUIModel {
    ENGINE_COMPONENT(GameStartUIModel, Tobrisk::UI::MVCUIModel)

public:
    engine::Ref<engine::Button> StartButton;
};

}  // namespace Velmora::UI
