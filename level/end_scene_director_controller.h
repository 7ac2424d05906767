#pragma once
// EndSceneDirectorController: the end of a run. Holds the end spot the player walks to, the six
// multiplier men the hair aims at and the seven end-scene timelines (entry 0 is the defeat
// scene), plays the one the hair length picks on the timeline director of its own object, and
// announces the outcome when that timeline calls FinishEndScene at its end.
//
// The outcome compares assets, not indices: the defeat asset listed again at another index
// still reports defeat. An index past an array, or an unset entry, is logged as an error and
// answered with the world origin (positions) or nothing played.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/mono_singleton.h"
#include "engine/events/static_event.h"
#include "engine/math/vector3.h"
#include "engine/scene/ref.h"
#include "engine/scene/transform.h"
#include "engine/timeline/playable_director.h"
#include "engine/timeline/timeline_asset.h"

class EndSceneDirectorController : public Tobrisk::MonoSingleton<EndSceneDirectorController> {
    ENGINE_COMPONENT(EndSceneDirectorController, Tobrisk::MonoSingleton<EndSceneDirectorController>)

    engine::Ref<engine::PlayableDirector> m_director;
    engine::Ref<engine::Transform> m_playerEndSceneSpotTransform;
    std::vector<engine::Ref<engine::Transform>> m_multiplierTransform;
    std::vector<std::shared_ptr<engine::TimelineAsset>> m_playableAssets;

public:
    // Raised at the end of the end scene; true when the player has won.
    static inline engine::StaticEvent<bool> OnEndSceneFinish{"EndSceneDirectorController.OnEndSceneFinish"};

    // Offered to the end-scene content; nothing here reads it.
    float EndSceneWhipSpeed = 3.0f;

    // World position of the end spot.
    engine::Vector3 EndScenePos() const;
    // World position of multiplier man p_index (0..5).
    engine::Vector3 MultiplierManPos(std::int32_t p_index) const;
    // Puts end scene p_multIndex (0..6) on the director and plays it.
    void PlayEndScene(std::int32_t p_multIndex);

    // Timeline signals (named methods "FinishEndScene" and "OnEnScenePlayerHairWhip").
    void FinishEndScene();
    void OnEnScenePlayerHairWhip();

    // The director found on this object when the controller registered; null when none.
    engine::PlayableDirector* director() const { return m_director.get(); }

protected:
    bool RegisterSingleton() override;
};
