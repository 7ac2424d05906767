#pragma once
// Scene: a named, ordered list of root objects. The world keeps several loaded at once, plus
// the scene of objects marked to survive scene loads.
#include <string>
#include <vector>

namespace engine {

class SceneObject;

class Scene {
public:
    const std::string& name() const { return m_name; }
    int handle() const { return m_handle; }
    bool isLoaded() const { return m_loaded; }
    const std::vector<SceneObject*>& roots() const { return m_roots; }
    std::size_t rootCount() const { return m_roots.size(); }

private:
    friend class World;
    friend class Transform;
    std::string m_name;
    int m_handle = 0;
    bool m_loaded = true;
    std::vector<SceneObject*> m_roots;
};

}  // namespace engine
