// m_Rating: "rateTrue" 1 may ask again, 0 never asks again.
#include "m_Rating.h"

#include "platform/engine/World.h"

namespace vx::game {

namespace {
constexpr const char* kRate = "rateTrue";
}

void m_Rating::DescribeMessages(MessageTable& t) {
    t.Add("OkRateNow", &m_Rating::OkRateNow);
    t.Add("OkNeverAsk", &m_Rating::OkNeverAsk);
    t.Add("OkAskLater", &m_Rating::OkAskLater);
}

void m_Rating::SetPrompt(bool shown) {
    if (GameObject* panel = ratingPannel.Get()) panel->SetActive(shown);
}

void m_Rating::Start() {
    PreferenceStore& prefs = GetWorld().prefs();
    if (!prefs.HasKey(kRate)) {
        prefs.SetInt(kRate, 1);
        SetPrompt(true);
        return;
    }
    // A value of the wrong type reads as 1: the prompt is left as the scene shows it.
    if (prefs.GetInt(kRate, 1) == 0) SetPrompt(false);
}

void m_Rating::OkRateNow() {
    SetPrompt(false);
    GetWorld().application().OpenURL(gameLink);
    GetWorld().prefs().SetInt(kRate, 1);
    GetWorld().log().Info("rate true");
}

void m_Rating::OkNeverAsk() {
    SetPrompt(false);
    GetWorld().prefs().SetInt(kRate, 0);
    GetWorld().log().Info("never ask");
}

void m_Rating::OkAskLater() {
    SetPrompt(false);
    GetWorld().log().Info("will show again");
}

}  // namespace vx::game
