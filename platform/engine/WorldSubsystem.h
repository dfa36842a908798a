// WorldSubsystem: an engine service (physics, networking, navigation, media, UI) stepped by the
// World at fixed points of the frame.
#pragma once

namespace vx {

class Scene;

class WorldSubsystem {
public:
    virtual ~WorldSubsystem() = default;
    virtual void OnInputSampled() {}         // 1: after input
    virtual void OnDispatchNetwork() {}      // 2: when the message queue runs
    virtual void OnPhysicsStep(float dt) {}  // 3: after every physics-step callback
    virtual void OnPhysicsContacts() {}      // 3: after the physics world stepped
    virtual void OnUpdate(float dt) {}       // 4: after every frame update
    virtual void OnLateUpdate(float dt) {}   // 6: after every late update
    virtual void OnSerializeNetwork() {}     // 7
    virtual void OnGuiBegin() {}             // 8: before the GUI pass
    virtual void OnGuiEnd() {}               // 8: after the GUI pass
    virtual void OnFrameEnd() {}             // 9: after destructions and scene loads
    virtual void OnSceneLoaded(Scene& scene) {}
    virtual void OnSceneUnloading(Scene& scene) {}
};

}  // namespace vx
