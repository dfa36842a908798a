// rewardedVideo: the request and its logging callback.
#include "rewardedVideo.h"

#include "platform/ads/AdService.h"
#include "platform/engine/World.h"

namespace vx::game {

// Requests a rewarded video on a message and logs how it ended. Awake initializes the ad service;
// the service's callback and CompleteMethod both end in LogResult, which changes no stored value.
void rewardedVideo::DescribeMessages(MessageTable& t) {
    t.Add("ShowRewardedVideo", &rewardedVideo::ShowRewardedVideo);
}

void rewardedVideo::Awake() {
    if (AdMediation* ads = AdService::Get(GetWorld())) ads->Initialize();
}

void rewardedVideo::ShowRewardedVideo() {
    World& world = GetWorld();
    // Only the World is captured, so the result can be logged after this component is gone.
    if (AdMediation* ads = AdService::Get(world))
        ads->ShowRewardedVideo([&world](bool completed) { LogResult(world, completed); });
}

void rewardedVideo::CompleteMethod(bool completed) {
    LogResult(GetWorld(), completed);
}

void rewardedVideo::LogResult(World& world, bool completed) {
    world.log().Info(completed ? "Give reward" : "Ad skipped -> no reward for you");
}

}  // namespace vx::game
