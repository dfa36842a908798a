// HouseAdProvider: the built-in ad provider: shows the game's own house cards as UI widgets and
// keeps the consent flag in the preference store. Can be told to be unavailable or to fail.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AdMediation.h"
#include "platform/engine/Ref.h"

namespace vx {

class World;
class GameObject;
class Text;

enum class HouseAdMode {
    Available = 0,    // every ad shows
    Unavailable = 1,  // nothing is available; show requests are answered at once
    Failing = 2,      // ads report available but fail when shown
};

class HouseAdProvider : public AdMediation {
public:
    static constexpr const char* kAdvertiser = "House";
    // The provider's own preference key for the consent answer (1 accept, 0 refuse).
    static constexpr const char* kConsentKey = "HouseAds.consent";

    explicit HouseAdProvider(World& world);
    ~HouseAdProvider() override;

    HouseAdMode mode = HouseAdMode::Available;
    float videoLength = 5;  // real seconds a rewarded video runs

    void Initialize() override;
    bool IsBannerAvailable() override { return mode == HouseAdMode::Available; }
    void ShowBanner(BannerPosition position, BannerType type) override;
    void HideBanner() override;
    bool IsInterstitialAvailable() override { return mode != HouseAdMode::Unavailable; }
    void ShowInterstitial(InterstitialClosedCallback closed = {}) override;
    bool IsRewardedVideoAvailable() override { return mode != HouseAdMode::Unavailable; }
    void ShowRewardedVideo(RewardedVideoCallback completed) override;
    bool UserConsentWasSet() override;
    void SetUserConsent(bool accept) override;
    void Tick(float realSeconds) override;

    // Player actions on the cards (the cards' buttons call these).
    void CloseInterstitial();
    void CloseRewardedVideo();

    bool initialized() const { return initializeCount_ > 0; }
    int initializeCount() const { return initializeCount_; }
    bool bannerShown() const;
    bool interstitialShown() const;
    bool rewardedVideoShown() const;
    // Every operation asked of the provider, in order ("Initialize", "SetUserConsent(false)", ...).
    const std::vector<std::string>& calls() const { return calls_; }

private:
    GameObject& Card(Ref<GameObject>& slot, const char* name);
    GameObject& BuildBanner();
    GameObject& BuildInterstitial();
    GameObject& BuildRewardedVideo();
    void FinishVideo(bool completed);
    void Later(std::function<void()> f) { later_.push_back(std::move(f)); }
    void OnScreenLinesChanged() override;

    World& world_;
    // The cards' buttons outlive a replaced provider until the frame ends: they check this.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    int initializeCount_ = 0;
    std::vector<std::string> calls_;
    Ref<GameObject> canvas_, banner_, interstitial_, video_, debugText_;
    Ref<Text> countdown_;
    std::vector<InterstitialClosedCallback> closed_;
    RewardedVideoCallback videoDone_;
    float videoLeft_ = 0;
    std::vector<std::function<void()>> later_;  // answers delivered at the next tick
};

}  // namespace vx
