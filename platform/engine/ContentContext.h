// ContentContext: what reading one object tree needs besides the JSON: its root for object
// paths, references resolved once the tree stands, and where in the file the reader is.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Ref.h"

namespace vx {

class World;
class GameObject;

struct ContentContext {
    World& world;
    std::string file;
    // Object paths start here; null for a scene, whose paths start with a root object's name.
    GameObject* root = nullptr;
    std::vector<GameObject*> sceneRoots;
    std::vector<std::function<void()>> deferred;
    // Run once the whole tree and every override on it stand (a nested template's queue moves
    // up to its parent's), so a shared shape is read after it was overridden.
    std::vector<std::function<void()>> afterBuild;
    // Objects outside a copied tree that its fields point at (copies keep such references).
    std::vector<Ref<GameObject>> externals;
    // Where the reader is, for error messages.
    std::string objectPath, component, field;

    GameObject* FindByPath(const std::string& path) const;
    [[noreturn]] void Fail(const std::string& reason) const;
};

}  // namespace vx
