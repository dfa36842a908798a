// WeaponAnimation: the first-person clips of a weapon: idle, fire, reload, take in and take out.
#pragma once

#include <functional>
#include <string>

#include "WeaponClips.h"
#include "platform/engine/Component.h"

namespace vx {
class Animation;
class MessageTable;
}

namespace vx::game {

class WeaponAnimation : public Component {
public:
    std::string Idle = "Idle", Reload = "Reload", Shoot = "Fire", TakeIn = "TakeIn",
                TakeOut = "TakeOut";
    float FireAnimationSpeed = 1;
    float TakeInOutSpeed = 1;

    static void DescribeMessages(MessageTable& t);

    void Fire();
    void Reloading(float reloadTime);
    void takeIn();
    void takeOut();

    void Awake() override;
    void Update() override;
    void LateUpdate() override;

    Animation* animation() const;

private:
    ClipMotion MotionOf(const std::string& clip) const;

    WeaponModelPose pose_;
    WeaponWatch watch_;
};

// Restarts `clip` from its first frame at `speed`; false when the player has no such clip.
bool RestartClip(Animation& animation, const std::string& clip, float speed);
// The pose of the strongest playing clip, by `motionOf`, applied through `pose`.
void PoseFromPlaying(const Animation& animation, WeaponModelPose& pose,
                     const std::function<ClipMotion(const std::string&)>& motionOf);

}  // namespace vx::game
