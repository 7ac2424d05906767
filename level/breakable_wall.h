#pragma once
// BreakableWall: breaks when the whip strikes it: one break sound, then the wall's object goes
// inactive. No guard of its own: once inactive its collider is gone and the whip cannot find it.
#include "core/i_breakable.h"
#include "engine/scene/behaviour.h"

class BreakableWall : public engine::Behaviour, public IBreakable {
    ENGINE_COMPONENT(BreakableWall, engine::Behaviour)

public:
    void Break() override;
};
