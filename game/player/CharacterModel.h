// CharacterModel: poses the primitive character figure by the clips its animation player plays:
// the body clip for the whole figure, an upper-body clip for the arms it is mixed into, and the
// head-look's turn of the spine and neck.
#pragma once

#include <array>
#include <vector>

#include "CharacterClips.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace vx {
class Animation;
class Transform;
}  // namespace vx

namespace vx::game {

class CharacterModel : public Component {
public:
    // The head-look's turn toward the aim, degrees: pitch (down positive) and yaw.
    void SetLook(float pitch, float yaw);
    const CharacterPose& pose() const { return pose_; }

    void Awake() override;
    void LateUpdate() override;

private:
    struct Part {
        Ref<Transform> t;
        Vector3 position;
        Quaternion rotation;
        Joint joint;
        bool level;  // turns with the joint's parent, not the joint
        bool posed;  // moved with its joint: drawn, or carrying a hit box or the weapons
    };
    void Capture();
    CharacterPose Sample(const Animation& animation) const;
    void Apply(const CharacterPose& pose);

    std::vector<Part> parts_;
    std::array<Vector3, kJointCount> pivots_{};
    CharacterPose pose_;
    float lookPitch_ = 0, lookYaw_ = 0;
    bool posed_ = false;  // pose_ has been applied
};

}  // namespace vx::game
