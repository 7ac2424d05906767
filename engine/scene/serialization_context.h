#pragma once
// What a field needs from the scene reader and writer: turning references into objects and
// back, loading assets by path, and reporting a bad value with where it was found.
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

class Object;
class Asset;

// Thrown while reading content; the reader catches it, adds the file and object, and stops
// the load with nothing half-made.
class LoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class LoadContext {
public:
    virtual ~LoadContext() = default;
    // A reference value as written in a file (object id, component id or template path).
    virtual Object* ResolveReference(const nlohmann::json& value) = 0;
    virtual std::shared_ptr<Asset> LoadAsset(const std::string& path) = 0;
    [[noreturn]] void Fail(const std::string& message) { throw LoadError(message); }
};

class SaveContext {
public:
    virtual ~SaveContext() = default;
    virtual void WriteReference(const Object* object, nlohmann::json& out) = 0;
    virtual std::string AssetPath(const Asset* asset) = 0;
};

}  // namespace engine
