#pragma once
// GameSoundCues: the sounds of the game's moments that no other component voices. It listens to
// the game's events and plays each kind through the sound player:
//   a hair pickup (the player's OnHairCollect)        HairPickup
//   a hat pickup (PlayerCollecting.OnHatPickup)        HatPickup
//   crossing the finish (EndingAreaTrigger)            FinishLine, once a run
//   the end scene's hair whip (its timeline signal)    EndSceneWhip
//   a multiplier man falling over in the end scene     MenFall, one per man
//   the end of the end scene (OnEndSceneFinish)        Victory or Defeat
// It sits beside the end-scene director, whose timeline signals reach it by name. Listening only,
// it changes nothing of the run.
#include <cstdint>
#include <vector>

#include "core/hair_color.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"
#include "engine/scene/transform.h"

class PlayerCollecting;

class GameSoundCues : public engine::Behaviour {
    ENGINE_COMPONENT(GameSoundCues, engine::Behaviour)

public:
    // Set by the scene: the player's pickup trigger, and the multiplier men watched in the end scene.
    engine::Ref<PlayerCollecting> Collecting;
    std::vector<engine::Ref<engine::Transform>> MultiplierMen;

    // Timeline signal of the end scenes, the moment the hair strikes.
    void OnEnScenePlayerHairWhip();

    // A man counts as fallen once he leans more than 45 degrees from upright.
    static bool FellOver(const engine::Transform& p_man);

protected:
    void OnActivate() override;
    void OnLateUpdate() override;

private:
    void OnHairCollect(const HairColor& p_color);
    void OnHatPickup(std::int32_t p_index);
    void OnPlayerEnterFinish();
    void OnEndScenePosition();
    void OnEndSceneFinish(bool p_won);

    bool m_finishHeard = false;
    bool m_watchingMen = false;
    std::vector<bool> m_manDown;  // heard falling (or already down when the end scene began)
};
