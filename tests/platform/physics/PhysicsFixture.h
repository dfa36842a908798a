// PhysicsFixture: one offline World with physics, helpers to build colliders in code and to load
// the test arena.
#pragma once

#include <gtest/gtest.h>

#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/RenderComponents.h"
#include "tests/QuietWorld.h"

namespace vx::test {

// Gives a test a world of its own: GoogleTest builds a new fixture object for each test, so
// nothing placed in one world is left for the next. Box, Crate and Player place colliders in code
// and LoadArena reads a scene; then Run or a Walker steps the world, and the test queries it
// through physics.
class PhysicsFixture : public ::testing::Test {
protected:
    PhysicsFixture() : world(QuietOptions("physics")) {
        InstallPhysics(world);
        RegisterPhysicsComponents(world.registry());
        RegisterRenderComponents(world.registry());  // the arena is drawn too
        physics = &Physics::Of(world);
    }

    GameObject& Box(const char* name, Vector3 pos, Vector3 size, bool trigger = false) {
        GameObject& go = world.CreateGameObject(name);
        go.transform().SetPosition(pos);
        auto& c = go.AddComponent<BoxCollider>();
        c.size = size;
        c.isTrigger = trigger;
        return go;
    }
    GameObject& Crate(const char* name, Vector3 pos) {
        GameObject& go = Box(name, pos, Vector3(1));
        go.AddComponent<Rigidbody>();
        return go;
    }
    CharacterController& Player(Vector3 feet, float height = 2, float radius = 0.5f) {
        GameObject& go = world.CreateGameObject("Player");
        go.transform().SetPosition(feet);
        auto& cc = go.AddComponent<CharacterController>();
        cc.height = height;
        cc.radius = radius;
        // Half the height as offset puts the capsule's lower end at feet: height 2 gives a centre
        // at y = 1 and a span from 0 to 2.
        cc.center = Vector3(0, height / 2, 0);
        return cc;
    }
    void LoadArena() { ASSERT_TRUE(world.sceneManager().LoadSceneNow("Arena")); }
    Transform& Get(const char* path) {
        GameObject* go = world.Find(path);
        if (!go) throw std::runtime_error(std::string("no object ") + path);
        return go->transform();
    }
    void Run(float seconds, float dt = 0.02f) {
        // The margin keeps float rounding from adding a step: 0.1 seconds at 0.02 gives five
        // steps, though the summed t may end just below 0.1.
        for (float t = 0; t < seconds - 1e-6f; t += dt) world.Step(dt);
    }

    World world;
    Physics* physics = nullptr;
};

// Drives a controller the way a motor would: gravity, a horizontal velocity, jumps.
struct Walker {
    CharacterController& cc;
    float vy = 0;
    float gravity = 10;
    void Frame(World& world, Vector3 horizontal, float dt, float jumpSpeed = 0) {
        world.Step(dt);
        float pushDown = 0;
        if (cc.isGrounded() && jumpSpeed > 0) {
            vy = jumpSpeed;
        } else if (cc.isGrounded()) {
            // Keeps what a slide has gathered and presses onto slopes and steps.
            vy = std::min(0.0f, cc.velocity().y) - gravity * dt;
            // A distance, not a speed: it is not scaled by dt and stays out of vy, so it does not
            // build up over frames. A jump leaves it at 0.
            pushDown = cc.stepOffset;
        } else {
            vy -= gravity * dt;
            // A ceiling ends the rise at once, so the fall starts from zero speed.
            if (cc.collisionFlags() & CollisionAbove && vy > 0) vy = 0;
        }
        cc.Move(Vector3(horizontal.x * dt, vy * dt - pushDown, horizontal.z * dt));
    }
    void Walk(World& world, Vector3 horizontal, float seconds, float dt = 0.02f) {
        for (float t = 0; t < seconds - 1e-6f; t += dt) Frame(world, horizontal, dt);
    }
};

}  // namespace vx::test
