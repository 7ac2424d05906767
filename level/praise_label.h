#pragma once
// PraiseLabel: gives an affirmation sign its word of praise. The world has no text of its own, so
// when the sign starts the label puts a text on the first root canvas and keeps it over the sign
// with a WorldLabel (off the screen while the sign is behind the camera or farther than
// `maxDistance`). The word is picked from `words` by the sign's place along the runway, not by
// chance, so that signs never draw on the game's random numbers. The text is shown while the sign
// is active and goes with it.
#include <string>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/vector3.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"

namespace engine {
class SceneObject;
}

class PraiseLabel : public engine::Behaviour {
    ENGINE_COMPONENT(PraiseLabel, engine::Behaviour)

public:
    std::vector<std::string> words{"GREAT!", "NICE!", "WOW!", "SUPER!"};
    engine::Vector3 offset{0.0f, -1.1f, 0.0f};  // world units from the sign
    float maxDistance = 60.0f;
    int fontSize = 64;
    engine::Color color{1.0f, 0.86f, 0.25f, 1.0f};

    // The label's object on the canvas; empty before the sign starts or without a canvas.
    engine::SceneObject* label() const { return m_label.get(); }
    // The word for a sign standing at p_z along the runway.
    static const std::string& WordAt(const std::vector<std::string>& p_words, float p_z);

    void OnStart() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnDestroyed() override;

private:
    engine::Ref<engine::SceneObject> m_label;
};
