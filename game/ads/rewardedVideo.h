// rewardedVideo: offers a rewarded video that gives nothing but a log line.
#pragma once

#include "platform/engine/Component.h"

namespace vx::game {

class rewardedVideo : public vx::Component {
public:
    static void DescribeMessages(vx::MessageTable& t);

    void Awake() override;
    void ShowRewardedVideo();
    void CompleteMethod(bool completed);

    static void LogResult(vx::World& world, bool completed);
};

}  // namespace vx::game
