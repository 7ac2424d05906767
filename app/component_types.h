#pragma once
// Scene files name component types; a type is known by name once its type information has been
// built. RegisterComponentTypes builds it for every engine and game component, so content can name
// any of them.
namespace app {

void RegisterComponentTypes();

}  // namespace app
