// TimeShow: the single instance, its physics-step countdown and the dialogue.
#include "TimeShow.h"

#include "platform/engine/World.h"

namespace vx::game {

void TimeShow::DescribeMessages(MessageTable& t) {
    t.Add("ShowDialogue", &TimeShow::ShowDialogue);
    t.Add("HideDialogue", &TimeShow::HideDialogue);
    t.Add("ResetEvents", &TimeShow::ResetEvents);
}

// The first instance survives scene loads and registers itself; a later copy destroys its own
// object and never sets started.
void TimeShow::Start() {
    World& world = GetWorld();
    auto& instance = world.Instance<TimeShow>();
    if (instance && instance.Get() != this) {
        world.log().Info("Desotyr Me");
        world.Destroy(gameObject());
        return;
    }
    started = true;
    world.DontDestroyOnLoad(gameObject());
    instance = Ref<TimeShow>(this);
}

void TimeShow::OnDestroy() {
    auto& instance = GetWorld().Instance<TimeShow>();
    // A destroyed duplicate also gets here and must not clear the entry of the surviving instance.
    if (instance.Get() == this) instance = {};
}

// Borrows from seconds, then from minutes: 1:00 with MiliSeconds at 100 turns to 0:59 after one
// second and opens the dialogue after 60.
void TimeShow::FixedUpdate() {
    if (Show) return;
    if (MiliSeconds <= 0) {
        if (Seconds <= 0) {
            Minutes -= 1;
            Seconds = 59;
        } else {
            Seconds -= 1;
        }
        MiliSeconds = 100;
    }
    MiliSeconds -= 100 * GetWorld().time().deltaTime();
    if (Minutes <= 0 && Seconds <= 0) ShowDialogue();
}

void TimeShow::ShowDialogue() {
    GameObject* dialogue = Dialogue.Get();
    // Show is set only when a dialogue is really opened, so the timer does not stop with nothing
    // on screen to close.
    if (!dialogue || dialogue->activeSelf()) return;
    Show = true;
    dialogue->SetActive(true);
}

void TimeShow::HideDialogue() {
    if (GameObject* dialogue = Dialogue.Get()) dialogue->SetActive(false);
    RestoreDefaults();
    Show = false;
}

// Restarts the countdown like HideDialogue but leaves the dialogue object as it is.
void TimeShow::ResetEvents() {
    RestoreDefaults();
    Show = false;
}

void TimeShow::RestoreDefaults() {
    Minutes = DefaultMinutes;
    Seconds = DefaultSeconds;
    MiliSeconds = DefaultMiliseconds;
}

}  // namespace vx::game
