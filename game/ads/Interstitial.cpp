// Interstitial: ad requests and their callbacks.
#include "Interstitial.h"

#include "PromptQueue.h"
#include "RankReward.h"
#include "platform/ads/AdService.h"
#include "platform/engine/World.h"

namespace vx::game {

// Asks the World's ad service for interstitials and rewarded videos and handles their results.
// Awake initializes the service, Start launches the sequence for the start-up ad, and two messages
// request ads on demand. Without an ad service the requests do nothing. The callbacks capture the
// World and not the component, so a result can still be handled after the component is destroyed.
void Interstitial::DescribeMessages(MessageTable& t) {
    t.Add("exitShowAds", &Interstitial::exitShowAds);
    t.Add("ShowRewardedVideo", &Interstitial::ShowRewardedVideo);
}

void Interstitial::Awake() {
    if (AdMediation* ads = AdService::Get(GetWorld())) ads->Initialize();
}

void Interstitial::Start() {
    StartSequence(ShowOnStart());
}

Sequence Interstitial::ShowOnStart() {
    co_await Wait(kStartDelay);
    // The start-up prompts are answered first; the ad covers the screen only after them.
    World& world = GetWorld();
    // StartAd is turn 2, so an open or waiting prompt of turn 0 or 1 holds the ad back; with
    // neither, the ad follows without a further wait.
    if (!PromptQueue::IsTurnOf(world, PromptTurn::StartAd))
        co_await Until([&world] { return PromptQueue::IsTurnOf(world, PromptTurn::StartAd); });
    if (AdMediation* ads = AdService::Get(world)) ads->ShowInterstitial();
    world.log().Info("Interstitial show on start");
}

void Interstitial::exitShowAds() {
    World& world = GetWorld();
    if (AdMediation* ads = AdService::Get(world))
        ads->ShowInterstitial([&world](const std::string& a) { LogClosed(world, a); });
}

void Interstitial::InterstitialClosed(std::string advertiser) {
    LogClosed(GetWorld(), advertiser);
}

void Interstitial::LogClosed(World& world, const std::string& advertiser) {
    AdMediation* ads = AdService::Get(world);
    // The closing line is written only while the service's debug flag is on, and then to both the
    // log and the screen.
    if (!ads || !ads->debug) return;
    std::string line = "Interstitial closed from: " + advertiser + " -> Resume Game ";
    world.log().Info(line);
    ads->ScreenWrite(line);
}

void Interstitial::ShowRewardedVideo() {
    World& world = GetWorld();
    // The World owns the ad service, so it outlives every callback the service makes.
    if (AdMediation* ads = AdService::Get(world))
        ads->ShowRewardedVideo(
            [&world](bool completed) { RankReward::Complete(world, completed); });
}

void Interstitial::CompleteMethod(bool completed) {
    RankReward::Complete(GetWorld(), completed);
}

}  // namespace vx::game
