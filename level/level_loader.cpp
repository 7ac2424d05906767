/*
 * Registers the layout tool's settings as named fields of the component and holds no other logic.
 */
#include "level/level_loader.h"

#include "engine/scene/field_traits.h"
#include "engine/scene/method_table.h"

ENGINE_DEFINE_COMPONENT(LevelLoader, "LevelLoader")
void LevelLoader::Reflect(engine::TypeBuilder<LevelLoader>& type) {
    // Each name is a string of its own, so renaming a member does not change the name it is
    // registered under. A new setting needs its own line here as well as its declaration.
    // _importString is left out on purpose, because the tool fills it.
    type.fields.add("_laneSize", &LevelLoader::_laneSize);
    type.fields.add("_laneDivisions", &LevelLoader::_laneDivisions);
    type.fields.add("_platformTemplate", &LevelLoader::_platformTemplate);
    type.fields.add("_hairTemplate", &LevelLoader::_hairTemplate);
    type.fields.add("_sawTemplate", &LevelLoader::_sawTemplate);
    type.fields.add("_dualSaw", &LevelLoader::_dualSaw);
    type.fields.add("_scissors", &LevelLoader::_scissors);
    type.fields.add("_enemyTemplate", &LevelLoader::_enemyTemplate);
    type.fields.add("_hatTemplates", &LevelLoader::_hatTemplates);
    type.fields.add("_wallTemplate", &LevelLoader::_wallTemplate);
    type.fields.add("_razorTemplate", &LevelLoader::_razorTemplate);
    type.fields.add("_whipTutorialTemplate", &LevelLoader::_whipTutorialTemplate);
    type.fields.add("_affirmationTemplate", &LevelLoader::_affirmationTemplate);
    type.fields.add("_levelContainer", &LevelLoader::_levelContainer);
    type.fields.add("_endingArea", &LevelLoader::_endingArea);
    type.fields.add("_importText", &LevelLoader::_importText);
}
