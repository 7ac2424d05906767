#pragma once
// AssetDatabase: loads shared content by path (sound clips, materials, animation controllers,
// timelines) through loaders registered by file ending, and caches each asset by its path.
// Paths are relative to the content root and may not leave it.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/scene/asset.h"

namespace engine {

class AssetDatabase {
public:
    // Reads the file at `file` (already checked to lie inside the root) into an asset.
    // Throws LoadError with a message naming what is wrong.
    using Loader = std::function<std::shared_ptr<Asset>(const std::filesystem::path& file)>;

    static void SetRoot(std::filesystem::path root);
    static const std::filesystem::path& root();
    // `ending` is matched against the end of the path, e.g. ".controller.json".
    static void RegisterLoader(std::string ending, Loader loader);
    // True when a loader takes files with this path's ending.
    static bool HasLoader(std::string_view path);
    // The cached asset, else loaded now. Throws LoadError naming the path.
    static std::shared_ptr<Asset> Load(const std::string& path);
    // Puts an asset made in code under a path, so that content can name it.
    static void Add(const std::string& path, std::shared_ptr<Asset> asset);
    static std::shared_ptr<Asset> Find(const std::string& path);
    static void Clear();
    // The file a content path names; throws LoadError for an absolute path or one with "..".
    static std::filesystem::path Resolve(std::string_view path);
};

}  // namespace engine
