// m_Privacy: "buttonStateTrue" / "buttonStateFalse" hold 1 until the player answers, then 0.
#include "m_Privacy.h"

#include "PromptQueue.h"
#include "platform/ads/AdService.h"
#include "platform/engine/World.h"

namespace vx::game {

namespace {
constexpr const char* kAccepted = "buttonStateTrue";
constexpr const char* kRefused = "buttonStateFalse";

// A value of the wrong type reads as 1 ("no answer recorded"): a damaged store must never
// stand in for a consent the player did not give.
bool Answered(World& world, const char* key) {
    return world.prefs().GetInt(key, 1) == 0;
}
}  // namespace

void m_Privacy::DescribeMessages(MessageTable& t) {
    t.Add("consetnsTrue", &m_Privacy::consetnsTrue);
    t.Add("consetnsFalse", &m_Privacy::consetnsFalse);
}

void m_Privacy::Awake() {
    PromptQueue::Enter(GetWorld(), PromptTurn::Privacy, privacyPannel);
    AdMediation* ads = AdService::Get(GetWorld());
    if (ads && ads->UserConsentWasSet()) ads->Initialize();
}

void m_Privacy::Start() {
    World& world = GetWorld();
    AdMediation* ads = AdService::Get(world);
    if (!ads) return;
    PreferenceStore& prefs = world.prefs();
    if (prefs.HasKey(kAccepted)) {
        if (Answered(world, kAccepted)) ads->SetUserConsent(true);
        ads->Initialize();
        HidePanel();
    } else {
        prefs.SetInt(kAccepted, 1);
    }
    if (!prefs.HasKey(kRefused)) {
        prefs.SetInt(kRefused, 1);
        return;  // first start: the panel stays as the scene shows it
    }
    if (Answered(world, kRefused)) {
        ads->SetUserConsent(false);
        ads->Initialize();
        HidePanel();
    }
}

void m_Privacy::HidePanel() {
    if (GameObject* panel = privacyPannel.Get()) panel->SetActive(false);
}

void m_Privacy::consetnsTrue() {
    HidePanel();
    GetWorld().prefs().SetInt(kAccepted, 0);
    GetWorld().log().Info("true");
}

void m_Privacy::consetnsFalse() {
    HidePanel();
    GetWorld().prefs().SetInt(kRefused, 0);
    GetWorld().log().Info("false");
}

}  // namespace vx::game
