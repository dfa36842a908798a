// RegisterAdsComponents: type names and configuration fields of game/ads.
#include "RegisterAdsComponents.h"

#include "platform/ui/Text.h"

#include "Interstitial.h"
#include "PrivacyGDPR.h"
#include "UpbannerAd.h"
#include "bannerAd.h"
#include "m_Privacy.h"
#include "m_Rating.h"
#include "platform/engine/ComponentRegistry.h"
#include "rewardedVideo.h"

namespace vx::game {

// Binds the content names of the ad, consent and rating components to their classes, and binds
// configurable fields to their members. The name "bannerAd" is registered first and doubles as the
// mark of an earlier call, so a repeated call returns before registering anything.
void RegisterAdsComponents(ComponentRegistry& registry) {
    if (registry.Find("bannerAd")) return;  // a second call must not rebind the fields
    registry.Register<bannerAd>("bannerAd");
    registry.Register<UpbannerAd>("UpbannerAd");
    registry.Register<Interstitial>("Interstitial");
    registry.Register<rewardedVideo>("rewardedVideo");
    // Content refers to the field by this exact spelling, so changing the string would break
    // scenes that set it.
    registry.Register<m_Privacy>("m_Privacy").Field("privacyPannel", &m_Privacy::privacyPannel);
    registry.Register<PrivacyGDPR>("PrivacyGDPR")
        .Field("GameName", &PrivacyGDPR::GameName)
        .Field("URL", &PrivacyGDPR::URL)
        .Field("Scene", &PrivacyGDPR::Scene);
    registry.Register<m_Rating>("m_Rating")
        .Field("gameLink", &m_Rating::gameLink)
        .Field("ratingPannel", &m_Rating::ratingPannel);
}

}  // namespace vx::game
