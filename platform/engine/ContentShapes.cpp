// ContentShapes: copying the shared Shape into the components that take it, once the tree stands.
#include "ContentShapes.h"

#include <algorithm>

#include "ComponentRegistry.h"
#include "ContentContext.h"
#include "ContentError.h"
#include "GameObject.h"
#include "Shape.h"

namespace vx {

void QueueSharedShapes(const std::vector<BuiltComponent>& built, GameObject& go,
                       ContentContext& ctx) {
    for (const BuiltComponent& b : built) {
        if (!b.entry->sharedShape) continue;
        const SharedShapeUse& use = *b.entry->sharedShape;
        const nlohmann::json& item = *b.item;
        bool own = std::any_of(use.ownFields.begin(), use.ownFields.end(),
                               [&](const std::string& f) { return item.contains(f); });
        if (own) continue;
        bool keepCenter = item.contains("center");
        // The context may be a nested template's, gone when this runs: keep the names by value.
        ctx.afterBuild.push_back([&use, &go, c = b.component, keepCenter, file = ctx.file,
                                  path = ctx.objectPath, type = b.entry->name] {
            const Shape* shape = go.GetComponent<Shape>();
            if (!shape) {
                if (!use.required) return;
                throw ContentError(
                    file, path, type, use.ownFields.front(),
                    "no " + use.ownFields.front() + " of its own and no Shape on its object");
            }
            try {
                use.take(*c, *shape, keepCenter);
            } catch (const FieldError& e) {
                throw ContentError(file, path, type, "Shape", e.what());
            }
        });
    }
}

}  // namespace vx
