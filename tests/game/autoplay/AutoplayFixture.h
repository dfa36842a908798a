// AutoplayFixture: a World with physics, navigation and the player components, a player body
// as the character templates build it, a simulated player on its input, and the checks a soak
// makes every frame (on the walkable area, never under the floor, never stuck for long).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/autoplay/Autoplay.h"
#include "game/player/FPSMouseLook.h"
#include "game/player/FPScontroller.h"
#include "game/player/FPSinput.h"
#include "game/player/RegisterPlayerComponents.h"
#include "platform/engine/World.h"
#include "platform/nav/NavMesh.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "tests/QuietWorld.h"

namespace vx::game::test {

// Ten minutes of game time; the sanitizer build, there to find memory faults rather than to
// play long, plays one.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr double kSoakSeconds = 60;
#else
inline constexpr double kSoakSeconds = 600;
#endif

inline WorldOptions AutoplayOptions(uint64_t seed = 5) {
    return vx::test::QuietOptions("autoplay", seed);
}

struct SoakWorld {
    explicit SoakWorld(uint64_t seed = 5) : world(AutoplayOptions(seed)) {
        InstallPhysics(world);
        InstallNavigation(world);
        RegisterPhysicsComponents(world.registry());
        RegisterNavComponents(world.registry());
        RegisterPlayerComponents(world.registry());
    }

    GameObject& Box(const std::string& name, Vector3 center, Vector3 size) {
        GameObject& go = world.CreateGameObject(name);
        go.transform().SetPosition(center);
        go.AddComponent<BoxCollider>().size = size;
        return go;
    }
    // A walled 50 x 50 yard with low crates to jump, tall cover, and a ramp up to a deck.
    void Yard() {
        Box("Floor", {0, -0.5f, 0}, {50, 1, 50});
        Box("WallN", {0, 2, 25.5f}, {52, 4, 1});
        Box("WallS", {0, 2, -25.5f}, {52, 4, 1});
        Box("WallE", {25.5f, 2, 0}, {1, 4, 52});
        Box("WallW", {-25.5f, 2, 0}, {1, 4, 52});
        for (int i = 0; i < 6; ++i) Box("Crate" + std::to_string(i), {-15.0f + 6 * i, 0.3f, 5}, {1.5f, 0.6f, 1.5f});
        for (int i = 0; i < 4; ++i) Box("Cover" + std::to_string(i), {-12.0f + 8 * i, 1.5f, -8}, {2, 3, 2});
        Box("Deck", {15, 1.25f, 15}, {8, 0.5f, 8});
        GameObject& ramp = world.CreateGameObject("Ramp");
        ramp.transform().SetPosition({15, 0.75f, 7});
        auto& mesh = ramp.AddComponent<MeshCollider>();
        mesh.SetShapeName("ramp");
        mesh.size = {3, 1.5f, 8};
        ASSERT_TRUE(NavMesh::Of(world).Build(world.ActiveScene()));
    }
    void BuildYard() { Yard(); }

    // The body the match controller spawns: capsule, motor, input, yaw and a pitching camera.
    FPScontroller& Player(Vector3 feet) {
        GameObject& go = world.CreateGameObject("Player");
        go.SetTag("Player");
        go.transform().SetPosition(feet);
        auto& cc = go.AddComponent<CharacterController>();
        cc.height = 1.8f;
        cc.radius = 0.4f;
        cc.center = {0, 0.9f, 0};
        cc.stepOffset = 0.3f;
        cc.slopeLimit = 45;
        auto& motor = go.AddComponent<FPScontroller>();
        go.AddComponent<FPSinput>();
        go.AddComponent<FPSMouseLook>().axes = RotationAxes::MouseX;
        GameObject& cam = world.CreateGameObject("Camera", &go.transform());
        cam.SetTag("MainCamera");
        cam.transform().SetLocalPosition({0, 1.8f, 0});
        cam.AddComponent<FPSMouseLook>().axes = RotationAxes::MouseY;
        motor.lookObj = &cam;
        return motor;
    }

    // Plays `seconds` at `fps`, checking every frame; returns the first broken rule, or "".
    std::string Soak(FPScontroller& motor, Autoplay& autoplay, double seconds, float fps,
                     const std::function<void()>& eachFrame = {}) {
        return Soak([&motor] { return &motor; }, autoplay, seconds, fps, eachFrame);
    }
    // The same for a body that can die and respawn (a character with health: a hard fall can end
    // a life): `body` gives this frame's motor, null between lives, when nothing is checked.
    std::string Soak(const std::function<FPScontroller*()>& body, Autoplay& autoplay,
                     double seconds, float fps, const std::function<void()>& eachFrame = {}) {
        Physics& physics = Physics::Of(world);
        NavMesh& nav = NavMesh::Of(world);
        int frames = int(seconds * fps + 0.5);
        int offGround = 0;  // frames in a row off the walkable ground
        for (int i = 0; i < frames; ++i) {
            world.Step(1 / fps);
            if (eachFrame) eachFrame();
            FPScontroller* alive = body();
            if (!alive) {
                offGround = 0;
                continue;
            }
            FPScontroller& motor = *alive;
            Vector3 feet = motor.transform().position();
            if (motor.OutOfBounds()) return Where("left the map", feet, i, fps);
            // A moment on a rim the motor slides off again is not leaving; a second is.
            offGround = motor.IsGrounded() && !OnWalkableGround(nav, physics, motor) ? offGround + 1 : 0;
            if (offGround > fps) return Where("off the walkable area", feet, i, fps);
            RaycastHit ground;
            if (physics.Raycast(feet + Vector3(0, 0.6f, 0), {0, -1, 0}, ground, 1.5f) &&
                ground.transform() && !ground.transform()->IsChildOf(motor.transform()) &&
                ground.point.y > feet.y + 0.05f)
                return Where("sank into the floor", feet, i, fps);
            if (autoplay.stuckFor() > 5) return Where("stuck for 5 s", feet, i, fps);
        }
        return "";
    }
    // On the navigation mesh, or standing square on the flat top of the map's geometry (a crate
    // jumped onto); perched on a rim is neither. Checked on the ground only: a jump may pass over
    // what is not walkable.
    static bool OnWalkableGround(NavMesh& nav, Physics& physics, FPScontroller& motor) {
        Vector3 feet = motor.transform().position();
        NavMeshHit near;
        if (nav.SamplePosition(feet, near, 1.5f)) return true;
        for (const RaycastHit& hit : physics.RaycastAll(feet + Vector3(0, 0.5f, 0), {0, -1, 0}, 0.8f)) {
            Transform* t = hit.transform();
            if (t && !t->IsChildOf(motor.transform())) return hit.normal.y > 0.9f;
        }
        return false;
    }
    static std::string Where(const char* what, Vector3 p, int frame, float fps) {
        return std::string(what) + " at (" + std::to_string(p.x) + ", " + std::to_string(p.y) +
               ", " + std::to_string(p.z) + ") after " + std::to_string(frame / fps) + " s";
    }

    World world;
};

}  // namespace vx::game::test
