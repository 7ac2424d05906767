#pragma once
// Asset: shared content that components refer to by path (sound clips, materials, animation
// controllers, timelines). Assets are immutable from the game's point of view unless a class
// says otherwise, and are shared by every component that names them.
#include <string>

namespace engine {

class Asset {
public:
    virtual ~Asset() = default;
    const std::string& assetPath() const { return m_path; }
    void SetAssetPath(std::string path) { m_path = std::move(path); }

private:
    std::string m_path;
};

}  // namespace engine
