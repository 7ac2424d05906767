#pragma once
// CanvasGroup: alpha and input switches for a whole UI subtree. The effective values for an
// object combine every enabled group on it and on its ancestors: alphas multiply, the flags
// must all be set. Interactable gates widgets (a button does not click); blocksRaycasts false
// lets pointers pass through the subtree's graphics to whatever lies below.
#include "engine/scene/behaviour.h"

namespace engine {

class CanvasGroup final : public Behaviour {
    ENGINE_COMPONENT(CanvasGroup, Behaviour)

public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;

    static float EffectiveAlpha(const Transform& t);
    static bool EffectiveInteractable(const Transform& t);
    static bool EffectiveBlocksRaycasts(const Transform& t);
};

}  // namespace engine
