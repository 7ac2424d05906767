/*
 * Starts an end-scene timeline and later turns its finishing signal into a win or defeat event.
 * Registration caches the director; PlayEndScene puts a timeline from the list on it, and
 * FinishEndScene reads that asset back, so no chosen index is stored here. The two position
 * getters stand apart from this sequence and read the transforms afresh on each call.
 */
#include "level/end_scene_director_controller.h"

#include <string>

#include "engine/scene/field_traits.h"
#include "engine/scene/method_table.h"
#include "engine/services/log.h"

ENGINE_DEFINE_COMPONENT(EndSceneDirectorController, "EndSceneDirectorController")
void EndSceneDirectorController::Reflect(engine::TypeBuilder<EndSceneDirectorController>& type) {
    type.fields.add("m_playerEndSceneSpotTransform", &EndSceneDirectorController::m_playerEndSceneSpotTransform);
    type.fields.add("m_multiplierTransform", &EndSceneDirectorController::m_multiplierTransform);
    type.fields.add("m_playableAssets", &EndSceneDirectorController::m_playableAssets);
    type.fields.add("EndSceneWhipSpeed", &EndSceneDirectorController::EndSceneWhipSpeed);
    // Timeline signals reach these two methods by name, so the strings must stay in step with the
    // signal data.
    type.methods.add("FinishEndScene", &EndSceneDirectorController::FinishEndScene);
    type.methods.add("OnEnScenePlayerHairWhip", &EndSceneDirectorController::OnEnScenePlayerHairWhip);
}

bool EndSceneDirectorController::RegisterSingleton() {
    if (!MonoSingleton::RegisterSingleton()) return false;  // a duplicate: this component is gone
    // Looked up only here, so playing a scene depends on registration having run; a missing
    // director stays null and PlayEndScene reports it.
    m_director = GetComponent<engine::PlayableDirector>();
    return true;
}

engine::Vector3 EndSceneDirectorController::EndScenePos() const {
    if (const engine::Transform* spot = m_playerEndSceneSpotTransform.get()) return spot->position();
    engine::Log::Error("EndSceneDirectorController: no end spot is set (m_playerEndSceneSpotTransform)", name());
    return engine::Vector3::Zero();
}

engine::Vector3 EndSceneDirectorController::MultiplierManPos(std::int32_t p_index) const {
    // With six entries, index 5 is in range and 6 is not; an unset entry also gives null, so both
    // cases reach the error below.
    const bool inRange = p_index >= 0 && static_cast<std::size_t>(p_index) < m_multiplierTransform.size();
    const engine::Transform* man = inRange ? m_multiplierTransform[static_cast<std::size_t>(p_index)].get() : nullptr;
    if (man) return man->position();
    engine::Log::Error("EndSceneDirectorController: no multiplier man at index " + std::to_string(p_index) + " (" +
                           std::to_string(m_multiplierTransform.size()) + " in m_multiplierTransform)",
                       name());
    return engine::Vector3::Zero();
}

void EndSceneDirectorController::PlayEndScene(std::int32_t p_multIndex) {
    engine::PlayableDirector* director = m_director.get();
    if (!director) {
        engine::Log::Error("EndSceneDirectorController: no timeline director on this object; end scene " +
                               std::to_string(p_multIndex) + " is not played",
                           name());
        return;
    }
    if (p_multIndex < 0 || static_cast<std::size_t>(p_multIndex) >= m_playableAssets.size()) {
        engine::Log::Error("EndSceneDirectorController: no end scene at index " + std::to_string(p_multIndex) + " (" +
                               std::to_string(m_playableAssets.size()) + " in m_playableAssets)",
                           name());
        return;
    }
    // The asset must be set before Play, and FinishEndScene later reads it back to decide the
    // outcome.
    director->SetPlayableAsset(m_playableAssets[static_cast<std::size_t>(p_multIndex)]);
    director->Play();
}

void EndSceneDirectorController::FinishEndScene() {
    if (!OnEndSceneFinish.HasHandlers()) return;
    const engine::PlayableDirector* director = m_director.get();
    const engine::TimelineAsset* played = director ? director->playableAsset().get() : nullptr;
    const engine::TimelineAsset* defeat = m_playableAssets.empty() ? nullptr : m_playableAssets.front().get();
    // Compares pointers: with assets A and B listed, playing index 1 raises true because B is not
    // A, and index 0 raises false.
    OnEndSceneFinish.Raise(played != defeat);
}

void EndSceneDirectorController::OnEnScenePlayerHairWhip() { engine::Log::Info("Hair Whip", name()); }
