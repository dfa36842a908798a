// r_SettingsMenuController: loading, applying and storing the player's settings.
#include "r_SettingsMenuController.h"

#include <string>

#include "MatchSensitivity.h"
#include "ShadowSettings.h"
#include "game/common/m_PrefsHandler.h"
#include "platform/engine/World.h"
#include "platform/media/AudioListener.h"

namespace vx::game {

namespace {

// A key stored with another type than the setting's reads as missing, so its default applies.
bool StoredAs(World& world, const char* name, PrefType type) {
    // The prefs are asked directly here, so the name must first go through m_PrefsHandler::Key;
    // the Get and Set helpers take the plain name.
    return world.prefs().TypeOf(m_PrefsHandler::Key(name)) == type;
}

// Writes the spelling StoredSwitch reads back: it compares with "on" exactly, so a change here
// must be made there too.
const char* OnOff(bool on) {
    return on ? "on" : "off";
}

}  // namespace

void r_SettingsMenuController::DescribeMessages(MessageTable& t) {
    t.Add("SetQuality", &r_SettingsMenuController::SetQuality);
    t.Add("SetSens", &r_SettingsMenuController::SetSens);
    t.Add("SetAudio", &r_SettingsMenuController::SetAudio);
    t.Add("SetShadows", &r_SettingsMenuController::SetShadows);
    t.Add("SetFog", &r_SettingsMenuController::SetFog);
    t.Add("ShowPauseParent", &r_SettingsMenuController::ShowPauseParent);
}

// The newest panel wins: an older one still registered is destroyed before this one takes the
// World's slot.
void r_SettingsMenuController::Awake() {
    auto& instance = GetWorld().Instance<r_SettingsMenuController>();
    if (auto* older = instance.Get(); older && older != this) GetWorld().Destroy(*older);
    instance = Ref<r_SettingsMenuController>(this);
}

void r_SettingsMenuController::OnDestroy() {
    auto& instance = GetWorld().Instance<r_SettingsMenuController>();
    // A replaced panel may be destroyed after its successor has registered, so the slot is cleared
    // only while it still points here.
    if (instance.Get() == this) instance = {};
}

// Values are restored before the listeners are attached, and the loaders update widgets without
// notifying, so restoring never runs through the widget callbacks. Each loader ends in its setter,
// which writes the value back: after the first start even an untouched default is stored.
void r_SettingsMenuController::Start() {
    LoadQuality();
    LoadSens();
    LoadAudio();
    LoadShadows();
    LoadFog();
    WireWidgets();
}

void r_SettingsMenuController::Update() {
    // The keyboard itself, not a touch button: Tab closes the panel on desktop builds.
    if (GetWorld().input().GetKeyDown(KeyCode::Tab)) ShowPauseParent(false);
}

// With 6 levels, 0 to 5 come back unchanged, while -1 and 6 give m_DefaultQuality.
int r_SettingsMenuController::FindQuality(int q) {
    int levels = static_cast<int>(GetWorld().quality().names.size());
    return q >= 0 && q < levels ? q : m_DefaultQuality;
}

// Only the applied level goes through FindQuality; the store and the log get q as passed.
void r_SettingsMenuController::SetQuality(int q) {
    GetWorld().quality().SetQualityLevel(FindQuality(q));
    m_PrefsHandler::SetInt(GetWorld(), "quality", q);
    GetWorld().log().Info("Set Quality : " + std::to_string(q));
}

// Sensitivity lives in the World's MatchSensitivity statics, not in this panel. The value is
// neither clamped nor checked before it is applied and stored.
void r_SettingsMenuController::SetSens(float value) {
    GetWorld().Statics<MatchSensitivity>().sens = value;
    m_PrefsHandler::SetFloat(GetWorld(), "sens", value);
}

void r_SettingsMenuController::SetAudio(float value) {
    AudioListener::SetVolume(GetWorld(), value);
    m_PrefsHandler::SetFloat(GetWorld(), "volume", value);
}

void r_SettingsMenuController::SetShadows(bool value) {
    ShadowSettings::Apply(GetWorld(), value);
    m_PrefsHandler::SetString(GetWorld(), "shadows", OnOff(value));
}

void r_SettingsMenuController::SetFog(bool value) {
    GetWorld().render().fog = value;
    m_PrefsHandler::SetString(GetWorld(), "fog", OnOff(value));
}

void r_SettingsMenuController::ShowPauseParent(bool value) {
    if (GameObject* parent = m_Parent.Get()) parent->SetActive(value);
}

void r_SettingsMenuController::LoadQuality() {
    World& w = GetWorld();
    // The type is checked before reading, so a missing key or one of another type gives
    // m_DefaultQuality, and the SetQuality call below then stores that as an int.
    int q = StoredAs(w, "quality", PrefType::Int) ? m_PrefsHandler::GetInt(w, "quality")
                                                  : m_DefaultQuality;
    w.quality().SetQualityLevel(FindQuality(q));
    if (Dropdown* d = m_QualityDropdown.Get()) d->SetValueWithoutNotify(q);
    SetQuality(q);
    w.log().Info("Loaded Quality = " + std::to_string(q));
}

void r_SettingsMenuController::LoadSens() {
    World& w = GetWorld();
    float s =
        StoredAs(w, "sens", PrefType::Float) ? m_PrefsHandler::GetFloat(w, "sens") : m_DefaultSens;
    w.Statics<MatchSensitivity>().sens = s;
    // The slider is optional: without one the sensitivity is still applied and stored.
    if (Slider* slider = m_SensivitySlider.Get()) slider->SetValueWithoutNotify(s);
    SetSens(s);
}

void r_SettingsMenuController::LoadAudio() {
    World& w = GetWorld();
    float v = StoredAs(w, "volume", PrefType::Float) ? m_PrefsHandler::GetFloat(w, "volume")
                                                     : m_DefaultVolume;
    AudioListener::SetVolume(w, v);
    if (Slider* slider = m_VolumeSlider.Get()) slider->SetValueWithoutNotify(v);
    SetAudio(v);
}

bool r_SettingsMenuController::StoredSwitch(const char* key, bool def) {
    World& w = GetWorld();
    // Presence is tested first because only a missing key may give def. A key that exists with a
    // type other than String gives false, even when def is true; the numeric loaders fall back to
    // their default in that case.
    if (!m_PrefsHandler::HasKey(w, key)) return def;
    return StoredAs(w, key, PrefType::String) && m_PrefsHandler::GetString(w, key) == "on";
}

void r_SettingsMenuController::LoadShadows() {
    bool on = StoredSwitch("shadows", m_DefaultShadows);
    Toggle* t = m_Shadows.Get();
    if (t) t->SetIsOnWithoutNotify(on);
    // With a toggle, its state after the update is what gets applied and stored; without one, the
    // value from StoredSwitch is used directly.
    SetShadows(t ? t->isOn() : on);
}

void r_SettingsMenuController::LoadFog() {
    bool on = StoredSwitch("fog", m_DefaultFog);
    Toggle* t = m_Fog.Get();
    if (t) t->SetIsOnWithoutNotify(on);
    SetFog(t ? t->isOn() : on);
}

// Attaches one listener to each widget that is set. Each listener copies the handle and looks the
// panel up when the event fires, so a change made after the panel is gone does nothing.
void r_SettingsMenuController::WireWidgets() {
    // The widgets may outlive the panel (a newer panel replaces this one), so they hold a handle.
    Ref<r_SettingsMenuController> self(this);
    if (Dropdown* d = m_QualityDropdown.Get())
        d->onValueChanged.AddListener([self](int v) {
            if (auto* s = self.Get()) s->SetQuality(v);
        });
    if (Slider* sl = m_SensivitySlider.Get())
        sl->onValueChanged.AddListener([self](float v) {
            if (auto* s = self.Get()) s->SetSens(v);
        });
    if (Slider* sl = m_VolumeSlider.Get())
        sl->onValueChanged.AddListener([self](float v) {
            if (auto* s = self.Get()) s->SetAudio(v);
        });
    if (Toggle* t = m_Shadows.Get())
        t->onValueChanged.AddListener([self](bool v) {
            if (auto* s = self.Get()) s->SetShadows(v);
        });
    if (Toggle* t = m_Fog.Get())
        t->onValueChanged.AddListener([self](bool v) {
            if (auto* s = self.Get()) s->SetFog(v);
        });
}

}  // namespace vx::game
