// SniperAnimation: a bolt-action weapon's clips, with a reload of three parts whose middle part
// repeats once per round loaded.
#pragma once

#include <deque>
#include <string>

#include "WeaponClips.h"
#include "platform/engine/Component.h"

namespace vx {
class Animation;
class MessageTable;
}

namespace vx::game {

class SniperAnimation : public Component {
public:
    std::string Idle = "Idle", ReloadBegin = "Reload_1_3", ReloadMiddle = "Reload_2_3",
                ReloadEnd = "Reload_3_3", Shoot = "Fire", TakeIn = "TakeIn", TakeOut = "TakeOut";
    float FireAnimationSpeed = 1;
    float TakeInOutSpeed = 1;
    float ReloadMiddleRepeat = 4;

    struct Queued {
        std::string clip;
        float speed;
    };

    static void DescribeMessages(MessageTable& t);

    void Fire();
    void Reloading(float reloadTime);
    void takeIn();
    void takeOut();

    void Awake() override;
    void Update() override;
    void LateUpdate() override;

    Animation* animation() const;
    // The clips still waiting behind the one that plays.
    const std::deque<Queued>& queue() const { return queue_; }

private:
    ClipMotion MotionOf(const std::string& clip) const;
    void Interrupt();

    std::deque<Queued> queue_;
    std::string running_;  // the queued clip now playing, "" when none
    WeaponModelPose pose_;
    WeaponWatch watch_;
};

}  // namespace vx::game
