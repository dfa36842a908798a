// PauseMenuScr: restoring, applying and storing the pause panel's own settings.
#include "PauseMenuScr.h"

#include "game/profile/ShadowSettings.h"
#include "platform/engine/World.h"
#include "platform/media/AudioListener.h"

namespace vx::game {

// Keeps an options panel's widgets, the settings they control and the stored preferences in step.
// Start puts the saved values into the widgets and then runs the setting handlers, the same ones
// that are bound to message names here. A handler reads its widget, applies the value where there
// is something to apply and stores it; if the widget is missing it does nothing. Leaving the game
// goes through GameExitF, which starts a delayed scene change.
void PauseMenuScr::DescribeMessages(MessageTable& t) {
    t.Add("mousesenschanged", &PauseMenuScr::mousesenschanged);
    t.Add("DropDownChange", &PauseMenuScr::DropDownChange);
    t.Add("AdjustVolume", &PauseMenuScr::AdjustVolume);
    t.Add("ShadowsChangedboolean", &PauseMenuScr::ShadowsChangedboolean);
    t.Add("FogChangedboolean", &PauseMenuScr::FogChangedboolean);
    t.Add("OptionsF", &PauseMenuScr::OptionsF);
    t.Add("CloseOptionsF", &PauseMenuScr::CloseOptionsF);
    t.Add("ContinueF", &PauseMenuScr::ContinueF);
    t.Add("SaveProgressF", &PauseMenuScr::SaveProgressF);
    t.Add("GameExitF", &PauseMenuScr::GameExitF);
}

void PauseMenuScr::Start() {
    // Reads only: the defaults are returned, never written, here.
    PreferenceStore& prefs = GetWorld().prefs();
    float sens = prefs.GetFloat("SensX", 2);
    float volume = prefs.GetFloat("VolumenMaster", 2);
    int quality = prefs.GetInt("QualitySettingsS", 3);
    std::string shadows = prefs.GetString("ShadowsS", "Frye");
    std::string fog = prefs.GetString("fogs", "FogFalse");

    // The widget is set without notification and its handler called by hand, so the handler runs
    // once whatever the widget held before. The handler also stores the value, so on a first run
    // the default, here 2, reaches the preferences if the slider exists.
    if (Slider* s = mousesenseslider.Get()) s->SetValueWithoutNotify(sens);
    mousesenschanged();
    if (Dropdown* d = dropdownquality.Get()) d->SetValueWithoutNotify(quality);
    DropDownChange();
    if (Slider* s = audioslider.Get()) s->SetValueWithoutNotify(volume);
    AdjustVolume();
    // Only the two exact spellings that ShadowsChangedboolean writes are accepted. Any other
    // stored text leaves the toggle, the shadows and the key as they were.
    if (Toggle* t = shadowstoggle.Get(); t && (shadows == "Trye" || shadows == "Frye")) {
        t->SetIsOnWithoutNotify(shadows == "Trye");
        ShadowsChangedboolean();
    }
    if (Toggle* t = fogtoggle.Get(); t && (fog == "FogTrue" || fog == "FogFalse")) {
        t->SetIsOnWithoutNotify(fog == "FogTrue");
        FogChangedboolean();
    }
    gameObject().SetActive(true);
}

void PauseMenuScr::mousesenschanged() {
    if (Slider* s = mousesenseslider.Get()) GetWorld().prefs().SetFloat("SensX", s->value());
}

void PauseMenuScr::DropDownChange() {
    Dropdown* d = dropdownquality.Get();
    if (!d) return;
    // The dropdown's index is used directly as the quality level, so its options must be in the
    // same order as the levels.
    GetWorld().quality().SetQualityLevel(d->value());
    GetWorld().prefs().SetInt("QualitySettingsS", d->value());
}

void PauseMenuScr::AdjustVolume() {
    Slider* s = audioslider.Get();
    if (!s) return;
    AudioListener::SetVolume(GetWorld(), s->value());
    GetWorld().prefs().SetFloat("VolumenMaster", s->value());
}

void PauseMenuScr::ShadowsChangedboolean() {
    Toggle* t = shadowstoggle.Get();
    if (!t) return;
    ShadowSettings::Apply(GetWorld(), t->isOn());
    GetWorld().prefs().SetString("ShadowsS", t->isOn() ? "Trye" : "Frye");
}

void PauseMenuScr::FogChangedboolean() {
    Toggle* t = fogtoggle.Get();
    if (!t) return;
    GetWorld().render().fog = t->isOn();
    GetWorld().prefs().SetString("fogs", t->isOn() ? "FogTrue" : "FogFalse");
}

void PauseMenuScr::OptionsF() {
    if (GameObject* p = PanelOptions.Get()) p->SetActive(true);
}

void PauseMenuScr::CloseOptionsF() {
    if (GameObject* p = PanelOptions.Get()) p->SetActive(false);
}

void PauseMenuScr::GameExitF() {
    StartSequence(ExitSequence());
    // Pause::OnGUI can leave timeScale at 0; setting it to 1 lets game time run while ExitSequence
    // waits.
    GetWorld().time().timeScale = 1;
}

Sequence PauseMenuScr::ExitSequence() {
    PreferenceStore& prefs = GetWorld().prefs();
    // Counts the exits: a missing key gives 1, a stored 4 becomes 5. The count is stored before
    // the wait, so it does not depend on the sequence reaching the scene change.
    int exits = prefs.HasKey("ScaredExit") ? prefs.GetInt("ScaredExit") + 1 : 1;
    prefs.DeleteKey("ScaredExit");
    prefs.SetInt("ScaredExit", exits);
    co_await Wait(7);
    GetWorld().sceneManager().LoadScene(exitScene);
}

}  // namespace vx::game
