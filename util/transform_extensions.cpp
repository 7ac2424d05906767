/*
 * Builds a slash-separated path by walking the parent links and then reading the collected names
 * backwards.
 */
#include "util/transform_extensions.h"

#include <string_view>
#include <vector>

#include "engine/scene/scene_object.h"

// source is added before the loop and terminate is compared with ancestors alone, so passing
// source as terminate still gives the full path from the root.
std::string TransformExtensions::GetScenePath(const engine::Transform& source, const engine::Transform* terminate) {
    // Collected bottom-up and joined once, rather than prepending to the text at every level.
    std::vector<std::string_view> names{source.sceneObject().name()};
    std::size_t length = names.back().size() + 1;
    for (const engine::Transform* parent = source.parent(); parent != nullptr && parent != terminate;
         parent = parent->parent()) {
        names.push_back(parent->sceneObject().name());
        length += names.back().size() + 1;
    }
    std::string path;
    path.reserve(length);
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        path += '/';
        path += *it;
    }
    return path;
}
