// ContentShapes: the loader's step that lets colliders and renderers take their geometry from
// the "Shape" on their object.
#pragma once

#include <vector>

#include <nlohmann/json.hpp>

namespace vx {

class Component;
class GameObject;
struct ComponentEntry;
struct ContentContext;

struct BuiltComponent {
    const nlohmann::json* item;  // the component's content
    const ComponentEntry* entry;
    Component* component;
};

// Queues, for each built component that gave no shape of its own, the copy from its object's
// Shape into ctx.afterBuild; a component that needs one and finds none fails the load there.
void QueueSharedShapes(const std::vector<BuiltComponent>& built, GameObject& go,
                       ContentContext& ctx);

}  // namespace vx
