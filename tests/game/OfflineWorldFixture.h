// OfflineWorldFixture: one offline World with physics and scripted input, stepped at a fixed
// frame time; the player and weapon fixtures build on it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "tests/QuietWorld.h"

namespace vx::game::test {

using vx::test::QuietOptions;

// How a fixture's World is made and stepped.
struct OfflineWorldSetup {
    const char* name;
    std::uint64_t seed;
    float frameTime;         // seconds per step of Run and Tap
    int framesAfterTap = 0;  // steps after the key is let go, so its release is seen
};

class OfflineWorldFixture : public ::testing::Test {
protected:
    explicit OfflineWorldFixture(const OfflineWorldSetup& setup)
        : world(QuietOptions(setup.name, setup.seed)), setup_(setup) {
        InstallPhysics(world);
        RegisterPhysicsComponents(world.registry());
        world.input().AddSource(&input);
    }
    ~OfflineWorldFixture() override { world.input().RemoveSource(&input); }

    GameObject& Box(const char* name, Vector3 center, Vector3 size) {
        GameObject& go = world.CreateGameObject(name);
        go.transform().SetPosition(center);
        go.AddComponent<BoxCollider>().size = size;
        return go;
    }

    void Run(double seconds) { Run(seconds, setup_.frameTime); }
    void Run(double seconds, float dt) { vx::test::RunFrames(world, seconds, dt); }
    // Presses a key for one frame, as a quick tap does.
    void Tap(KeyCode key) { Tap(key, setup_.frameTime); }
    void Tap(KeyCode key, float dt) {
        input.Press(key);
        world.Step(dt);
        input.Release(key);
        for (int i = 0; i < setup_.framesAfterTap; ++i) world.Step(dt);
    }

    World world;
    ScriptedInput input;

private:
    OfflineWorldSetup setup_;
};

}  // namespace vx::game::test
