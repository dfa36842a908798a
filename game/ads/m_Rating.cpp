// m_Rating: "rateTrue" 1 may ask again, 0 never asks again.
#include "m_Rating.h"

#include "PromptQueue.h"
#include "platform/engine/World.h"

namespace vx::game {

namespace {
// Decides at scene start whether the rating prompt appears, and keeps the player's choice under
// one preference key. Awake enters the panel in the prompt queue, Start reads the key, and
// ShowInTurn either shows the panel or hides it until earlier prompts are done.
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

void m_Rating::Awake() {
    // Must come before SetWaiting, which only updates an entry already in the queue.
    PromptQueue::Enter(GetWorld(), PromptTurn::Rating, ratingPannel);
}

void m_Rating::Start() {
    PreferenceStore& prefs = GetWorld().prefs();
    if (!prefs.HasKey(kRate)) {
        prefs.SetInt(kRate, 1);
        ShowInTurn();
        return;
    }
    // A value of the wrong type reads as 1: the prompt is left as the scene shows it.
    if (prefs.GetInt(kRate, 1) == 0) {
        SetPrompt(false);
    } else if (GameObject* panel = ratingPannel.Get(); panel && panel->activeSelf()) {
        ShowInTurn();
    }
}

void m_Rating::ShowInTurn() {
    bool now = PromptQueue::IsTurnOf(GetWorld(), PromptTurn::Rating);
    SetPrompt(now);
    if (now) return;
    // A hidden panel does not block later turns, so the waiter keeps the start-up ad behind this
    // prompt.
    PromptQueue::SetWaiting(GetWorld(), PromptTurn::Rating, Ref<Component>(this));
    StartSequence(WaitForTurn());
}

Sequence m_Rating::WaitForTurn() {
    World& world = GetWorld();
    co_await Until([&world] { return PromptQueue::IsTurnOf(world, PromptTurn::Rating); });
    // No wait separates giving up the waiter from showing the panel, so no later prompt can slip
    // in between.
    PromptQueue::SetWaiting(world, PromptTurn::Rating, {});
    SetPrompt(true);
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

// Stores nothing, so the 1 written by Start remains and the prompt may return.
void m_Rating::OkAskLater() {
    SetPrompt(false);
    GetWorld().log().Info("will show again");
}

}  // namespace vx::game
