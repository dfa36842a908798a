// OptionToggle: shows the stored option and stores what the player sets.
#include "OptionToggle.h"

#include "GameResources.h"
#include "platform/engine/World.h"
#include "platform/ui/Toggle.h"

namespace vx::game {

// Finds the Toggle beside it, which later calls fill from the stored option or save back to it;
// without one, a warning is logged and those calls do nothing.
void OptionToggle::Awake() {
    toggle = GetComponent<Toggle>();
    if (!toggle)
        GetWorld().log().Warningf("{} on '{}' has no Toggle beside it", Type().name,
                                  gameObject().name());
}

void OptionToggle::Start() {
    ShowStored();
}

// Until GameResources has published itself, its defaults may not be stored yet, so the first
// display is left to Start.
void OptionToggle::OnEnable() {
    if (GameResources::instance(GetWorld())) ShowStored();
}

void OptionToggle::ShowStored() {
    // Showing the stored value must not count as a change by the player.
    if (Toggle* t = toggle.Get()) t->SetIsOnWithoutNotify(GameResources::Option(GetWorld(), key_));
}

void OptionToggle::Store() {
    if (Toggle* t = toggle.Get()) GameResources::SetOption(GetWorld(), key_, t->isOn());
}

}  // namespace vx::game
