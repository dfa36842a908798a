// AdMediation: the ad mediation service as the game sees it: banners, interstitials, rewarded
// videos, the consent flag and a debug writer. Providers implement it.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vx {

enum class BannerPosition { Bottom = 0, Top = 1 };
enum class BannerType { SmartBanner = 0, Banner = 1 };

// Called once when an interstitial closes, with the name of the advertiser that showed it.
using InterstitialClosedCallback = std::function<void(const std::string& advertiser)>;
// Called exactly once per rewarded video: true only when it was watched to its end.
using RewardedVideoCallback = std::function<void(bool completed)>;

class AdMediation {
public:
    virtual ~AdMediation() = default;

    // Repeated calls are allowed and harmless.
    virtual void Initialize() = 0;
    virtual bool IsBannerAvailable() = 0;
    virtual void ShowBanner(BannerPosition position, BannerType type) = 0;
    virtual void HideBanner() = 0;
    virtual bool IsInterstitialAvailable() = 0;
    // An interstitial that cannot show still reports closed, so nobody waits on it.
    virtual void ShowInterstitial(InterstitialClosedCallback closed = {}) = 0;
    virtual bool IsRewardedVideoAvailable() = 0;
    // A video that cannot show reports not completed; a reward is never given unearned.
    virtual void ShowRewardedVideo(RewardedVideoCallback completed) = 0;
    virtual bool UserConsentWasSet() = 0;
    virtual void SetUserConsent(bool accept) = 0;

    // Advances timed ads by real seconds; the ad service calls it once a frame.
    virtual void Tick(float realSeconds) {}

    // Debug output: when on, callers may report through the on-screen writer.
    bool debug = false;
    void ScreenWrite(std::string text);
    const std::vector<std::string>& screenLines() const { return screenLines_; }

protected:
    virtual void OnScreenLinesChanged() {}

private:
    std::vector<std::string> screenLines_;
};

}  // namespace vx
