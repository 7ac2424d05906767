#pragma once
// LevelLoader: the settings of the level layout tool (lanes, the templates of the pieces, where
// they go and the level description). The game runs from a level already laid out: nothing here
// runs while it plays. The runway is `_laneSize` units wide, split into `_laneDivisions` lanes.
// Beyond the pieces every level has, the tool places hats (one template per hat index), walls,
// razors, whip-tutorial volumes and affirmation signs.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"

class LevelLoader : public engine::Behaviour {
    ENGINE_COMPONENT(LevelLoader, engine::Behaviour)

    std::int32_t _laneSize = 7;
    std::int32_t _laneDivisions = 3;
    engine::Ref<engine::SceneObject> _platformTemplate;
    engine::Ref<engine::SceneObject> _hairTemplate;
    engine::Ref<engine::SceneObject> _sawTemplate;
    engine::Ref<engine::SceneObject> _dualSaw;
    engine::Ref<engine::SceneObject> _scissors;
    engine::Ref<engine::SceneObject> _enemyTemplate;
    std::vector<engine::Ref<engine::SceneObject>> _hatTemplates;  // entry i puts on hat i
    engine::Ref<engine::SceneObject> _wallTemplate;
    engine::Ref<engine::SceneObject> _razorTemplate;
    engine::Ref<engine::SceneObject> _whipTutorialTemplate;
    engine::Ref<engine::SceneObject> _affirmationTemplate;
    engine::Ref<engine::Transform> _levelContainer;
    engine::Ref<engine::Transform> _endingArea;
    std::string _importString;  // the description as text; filled by the tool, never saved
    std::string _importText;    // path of the description file under the content folder
};
