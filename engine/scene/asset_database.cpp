/*
 * Turns content paths into shared assets, with the root folder, the loaders and the cache held in
 * one static state. Load looks in the cache, picks a loader by the path's ending, resolves the
 * path to a file under the root and stores the result under the path exactly as it was spelled. A
 * failed load throws and caches nothing, so a later call tries afresh. Loaders must therefore be
 * registered before the first Load that needs them.
 */
#include "engine/scene/asset_database.h"

#include <map>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/scene/serialization_context.h"

namespace engine {
namespace {
struct State {
    std::filesystem::path root = "content";
    std::vector<std::pair<std::string, AssetDatabase::Loader>> loaders;
    std::map<std::string, std::shared_ptr<Asset>, std::less<>> cache;
};
// Built on first use, so a call made during another file's static initialisation already finds it
// ready.
State& S() {
    static State state;
    return state;
}

// The loader of the longest ending the path ends with; null for none.
const AssetDatabase::Loader* LoaderFor(std::string_view path) {
    // Points into the loaders vector, so it holds only until RegisterLoader adds an entry.
    const AssetDatabase::Loader* loader = nullptr;
    // With ".json" and ".controller.json" registered, "a.controller.json" gets the latter in
    // whichever order they came. Starting at 0 means an empty ending matches nothing.
    std::size_t best = 0;
    for (const auto& [ending, l] : S().loaders)
        if (path.size() >= ending.size() && path.compare(path.size() - ending.size(), ending.size(), ending) == 0 &&
            ending.size() > best) {
            loader = &l;
            best = ending.size();
        }
    return loader;
}
}  // namespace

void AssetDatabase::SetRoot(std::filesystem::path root) { S().root = std::move(root); }
const std::filesystem::path& AssetDatabase::root() { return S().root; }

void AssetDatabase::RegisterLoader(std::string ending, Loader loader) {
    // Replacing in place keeps each ending in the list once.
    for (auto& [e, l] : S().loaders)
        if (e == ending) {
            l = std::move(loader);
            return;
        }
    S().loaders.emplace_back(std::move(ending), std::move(loader));
}

bool AssetDatabase::HasLoader(std::string_view path) { return LoaderFor(path) != nullptr; }

std::filesystem::path AssetDatabase::Resolve(std::string_view path) {
    const std::filesystem::path relative(path);
    // Joining an absolute path to the root would discard the root, so it is refused before the
    // join.
    if (path.empty() || relative.is_absolute() || relative.has_root_name())
        throw LoadError("asset path \"" + std::string(path) + "\" must be relative to the content folder");
    // Compared part by part: "a..b" is a legal name, while "a/../b" is refused even though it
    // would end up inside.
    for (const auto& part : relative)
        if (part == "..") throw LoadError("asset path \"" + std::string(path) + "\" may not leave the content folder");
    return S().root / relative;
}

std::shared_ptr<Asset> AssetDatabase::Find(const std::string& path) {
    auto it = S().cache.find(path);
    return it == S().cache.end() ? nullptr : it->second;
}

std::shared_ptr<Asset> AssetDatabase::Load(const std::string& path) {
    // A null stored through Add counts as a miss here and is loaded from file.
    if (auto cached = Find(path)) return cached;
    const Loader* loader = LoaderFor(path);
    if (!loader) throw LoadError("asset \"" + path + "\": no loader for this kind of file");
    const std::filesystem::path file = Resolve(path);
    std::shared_ptr<Asset> asset;
    try {
        asset = (*loader)(file);
    } catch (const LoadError& e) {
        // Adds the path at each level, so an asset that fails inside another's loader is reported
        // with both names.
        throw LoadError("asset \"" + path + "\": " + e.what());
    } catch (const nlohmann::json::exception& e) {
        // A value a loader took without checking its kind: still the file's fault.
        throw LoadError("asset \"" + path + "\": unreadable value: " + e.what());
    }
    if (!asset) throw LoadError("asset \"" + path + "\" could not be read");
    asset->SetAssetPath(path);
    S().cache[path] = asset;
    return asset;
}

void AssetDatabase::Add(const std::string& path, std::shared_ptr<Asset> asset) {
    if (asset) asset->SetAssetPath(path);
    // Replaces an earlier entry; whoever holds the old asset keeps it through their own pointer.
    S().cache[path] = std::move(asset);
}

// Loaders and root stay, and assets still held elsewhere live on; the next Load reads a new
// instance.
void AssetDatabase::Clear() { S().cache.clear(); }

}  // namespace engine
