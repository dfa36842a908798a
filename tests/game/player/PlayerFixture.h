// PlayerFixture: an offline World with physics and the player components, a floor, and a
// player built as the templates build it, driven through scripted input.
#pragma once

#include <cmath>

#include "game/player/FPSMouseLook.h"
#include "game/player/FPScontroller.h"
#include "game/player/FPSinput.h"
#include "game/player/FallDamageReceiver.h"
#include "game/player/RegisterPlayerComponents.h"
#include "platform/physics/CharacterController.h"
#include "tests/game/OfflineWorldFixture.h"

namespace vx::game::test {

// 60 frames per second; a tap is the one frame the key is down.
inline constexpr OfflineWorldSetup kPlayerWorld{"player", 3, 1.0f / 60};

inline WorldOptions QuietOptions() {
    return QuietOptions(kPlayerWorld.name, kPlayerWorld.seed);
}

// Stands in for the health component: records what the motor hands it.
struct DamageLog : Component, FallDamageReceiver {
    std::vector<float> damage;
    void ApplyFallDamage(float d) override { damage.push_back(d); }
};

// Counts the motor's named messages.
struct MotorEvents : Component {
    int jumps = 0, lands = 0, falls = 0;
    void OnJump() { ++jumps; }
    void OnLand() { ++lands; }
    void OnFall() { ++falls; }
    static void DescribeMessages(MessageTable& t) {
        t.Add("OnJump", &MotorEvents::OnJump);
        t.Add("OnLand", &MotorEvents::OnLand);
        t.Add("OnFall", &MotorEvents::OnFall);
    }
};

inline bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

class PlayerFixture : public OfflineWorldFixture {
protected:
    PlayerFixture() : OfflineWorldFixture(kPlayerWorld) {
        RegisterPlayerComponents(world.registry());
    }

    // A 40 x 40 floor whose top is at y = 0.
    void Floor() { Box("Floor", {0, -0.5f, 0}, {40, 1, 40}); }

    // The player as the character templates carry it: capsule, motor, input, body yaw and
    // camera pitch.
    FPScontroller& Player(Vector3 feet = {0, 0, 0}) {
        GameObject& go = world.CreateGameObject("Player");
        go.SetTag("Player");
        go.transform().SetPosition(feet);
        auto& cc = go.AddComponent<CharacterController>();
        cc.height = 2;
        cc.radius = 0.4f;
        cc.center = {0, 1, 0};
        cc.stepOffset = 0.3f;
        cc.slopeLimit = 45;
        events = &go.AddComponent<MotorEvents>();
        damage = &go.AddComponent<DamageLog>();
        auto& motor = go.AddComponent<FPScontroller>();
        go.AddComponent<FPSinput>();
        go.AddComponent<FPSMouseLook>().axes = RotationAxes::MouseX;
        GameObject& cam = world.CreateGameObject("Camera", &go.transform());
        cam.transform().SetLocalPosition({0, 2, 0});
        cam.AddComponent<FPSMouseLook>().axes = RotationAxes::MouseY;
        motor.lookObj = &cam;
        return motor;
    }

    // Horizontal speed over the next `seconds`.
    float MeasureSpeed(FPScontroller& m, double seconds, float dt = 1.0f / 60) {
        Vector3 a = m.transform().position();
        Run(seconds, dt);
        Vector3 d = m.transform().position() - a;
        return std::sqrt(d.x * d.x + d.z * d.z) / float(seconds);
    }
    MotorEvents* events = nullptr;
    DamageLog* damage = nullptr;
};

}  // namespace vx::game::test
