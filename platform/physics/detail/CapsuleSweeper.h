// CapsuleSweeper: moves a character controller's capsule through the Bullet world in three
// passes (up by the step offset, along the ground, down again), sliding along what it meets.
#pragma once

#include <vector>

#include "BulletWorld.h"
#include "platform/physics/ControllerColliderHit.h"

namespace vx::detail {

struct SweepSettings {
    float radius = 0.5f, height = 2, skin = 0.02f, cosSlope = 0.7f, stepOffset = 0.3f;
    bool wasGrounded = false;
};

class CapsuleSweeper {
public:
    CapsuleSweeper(BulletWorld& world, ColliderEntry& self, const SweepSettings& settings);

    // Moves the capsule centre from `center` by `motion`.
    void Move(const Vector3& center, const Vector3& motion);

    Vector3 center() const { return pos_; }
    uint32_t flags() const { return flags_; }
    std::vector<ControllerColliderHit>& hits() { return hits_; }

private:
    struct Hit {
        bool hit = false;
        float distance = 0;
        Vector3 point{0}, normal{0};
        ColliderEntry* entry = nullptr;
    };
    Hit Cast(const Vector3& from, const Vector3& delta);
    bool Blocks(const btCollisionObject* o) const;
    bool Walkable(const Hit& h);
    void Attempt(const Vector3& motion, float stepUp);
    float MoveUp(float amount, float real);
    // Sweeps along motion, stops a skin short of what it hits and records it; false
    // when nothing was hit (the whole motion is made). left is what remains of motion.
    bool Advance(const Vector3& motion, Hit& h, Vector3& left);
    void MoveSide(const Vector3& delta);
    void MoveDown(float amount);
    void Depenetrate();
    void ProbeGround();
    void Record(const Hit& h, const Vector3& dir, float travelled, bool flag);
    void PlaceSelf(const Vector3& at);

    BulletWorld& world_;
    ColliderEntry& self_;
    SweepSettings s_;
    btCapsuleShape shape_;
    Vector3 pos_{0};
    uint32_t flags_ = 0;
    bool landedSteep_ = false;
    float startFeet_ = 0;
    std::vector<ControllerColliderHit> hits_;
    friend struct SweepFilter;
};

}  // namespace vx::detail
