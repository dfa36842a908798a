// Object: the base of everything a handle can name (scene objects and components).
#pragma once

#include "ObjectTable.h"

namespace vx {

class World;

class Object {
public:
    virtual ~Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectId Id() const { return id_; }
    World& GetWorld() const { return *world_; }
    const ObjectTable& Table() const;
    // A scene object rather than a component: handles to transforms resolve through it.
    bool isSceneObject() const { return sceneObject_; }

protected:
    Object() = default;

private:
    friend class World;
    friend class GameObject;
    ObjectId id_;
    World* world_ = nullptr;
    bool sceneObject_ = false;
};

}  // namespace vx
