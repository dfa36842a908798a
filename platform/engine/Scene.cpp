// Scene: root lookups over the scene's objects.
#include "Scene.h"

#include "GameObject.h"

namespace vx {

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> roots;
    for (auto& o : objects_)
        if (o && !o->transform().parent()) roots.push_back(o.get());
    return roots;
}

size_t Scene::ObjectCount() const {
    size_t n = 0;
    for (auto& o : objects_) n += o ? 1 : 0;
    return n;
}

}  // namespace vx
