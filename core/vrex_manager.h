#pragma once
// VrexManager: reports the player's progress (level start, win, loss) to the publisher SDK.
#include <cstdint>

#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"

class VrexManager : public engine::Behaviour {
    ENGINE_COMPONENT(VrexManager, engine::Behaviour)

public:
    // The current world's registered analytics component; nullptr when none is registered.
    static VrexManager* Instance();

    void CallVrexEventGameStart(std::int32_t p_level);
    void CallVrexEventGameWin(std::int32_t p_level);
    void CallVrexEventGameLose(std::int32_t p_level);

protected:
    void OnActivate() override;
    void OnDeactivate() override;
    void OnStart() override;

private:
    static inline const char s_slotKey = 0;  // its address names the world's slot
};
