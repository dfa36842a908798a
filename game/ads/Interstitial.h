// Interstitial: an interstitial 2.5 s after the scene starts and on request, and a rewarded
// video that raises the player's level.
#pragma once

#include <string>

#include "platform/engine/Component.h"

namespace vx::game {

class Interstitial : public vx::Component {
public:
    static constexpr float kStartDelay = 2.5f;  // seconds

    static void DescribeMessages(vx::MessageTable& t);

    void Awake() override;
    void Start() override;

    void exitShowAds();
    void InterstitialClosed(std::string advertiser);
    void ShowRewardedVideo();
    void CompleteMethod(bool completed);

    // The closed callback's work; it needs only the World, so it runs even after the scene
    // that asked for the ad is gone.
    static void LogClosed(vx::World& world, const std::string& advertiser);

private:
    vx::Sequence ShowOnStart();
};

}  // namespace vx::game
