/*
 * Forwards level start, win and loss to the publisher SDK and keeps one component per world
 * reachable through Instance(). Activation claims the world's slot, deactivation gives it up, and
 * OnStart sets up the SDK.
 */
#include "core/vrex_manager.h"

#include <string>

#include "engine/scene/field_traits.h"
#include "engine/scene/method_table.h"
#include "engine/scene/world.h"
#include "engine/services/publisher_sdk.h"

ENGINE_DEFINE_COMPONENT(VrexManager, "VrexManager")
void VrexManager::Reflect(engine::TypeBuilder<VrexManager>& type) {
    type.methods.add("CallVrexEventGameStart", &VrexManager::CallVrexEventGameStart);
    type.methods.add("CallVrexEventGameWin", &VrexManager::CallVrexEventGameWin);
    type.methods.add("CallVrexEventGameLose", &VrexManager::CallVrexEventGameLose);
}

// Unlike MonoSingleton's instance(), this creates nothing, so callers must be ready for nullptr.
VrexManager* VrexManager::Instance() {
    engine::World* world = engine::World::CurrentOrNull();
    return world ? static_cast<VrexManager*>(world->singletonSlot(&s_slotKey).instance.get()) : nullptr;
}

void VrexManager::OnActivate() {
    engine::Ref<engine::Object>& instance = world().singletonSlot(&s_slotKey).instance;
    // The first component to activate keeps the slot. A later one does not take over when the
    // first leaves, unless it is activated again.
    if (!instance) instance = this;
}

void VrexManager::OnDeactivate() {
    engine::Ref<engine::Object>& instance = world().singletonSlot(&s_slotKey).instance;
    // A component that does not hold the slot must not clear another's registration.
    if (instance.get() == this) instance.Reset();
}

void VrexManager::OnStart() { engine::PublisherSdk::Current().Setup(); }

void VrexManager::CallVrexEventGameStart(std::int32_t p_level) {
    const std::string level = std::to_string(p_level);
    // Level 3 is sent as the number 3 with the pair "Game 3 start" and "Level 3"; the win and loss
    // calls send just such a pair.
    engine::PublisherSdk::Current().MissionStarted(p_level, {{"Game " + level + " start", "Level " + level}});
}

void VrexManager::CallVrexEventGameWin(std::int32_t p_level) {
    const std::string level = std::to_string(p_level);
    engine::PublisherSdk::Current().MissionCompleted({{"Game " + level + " Victory", "Level " + level}});
}

void VrexManager::CallVrexEventGameLose(std::int32_t p_level) {
    const std::string level = std::to_string(p_level);
    engine::PublisherSdk::Current().MissionFailed({{"Game " + level + " Fails", "Level " + level}});
}
