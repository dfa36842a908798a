// r_SettingsMenuController: the settings panel: quality, look sensitivity, volume, shadows and
// fog, restored from the profile when it starts and stored on every change.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Messages.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"

namespace vx::game {

class r_SettingsMenuController : public Component {
public:
    int m_DefaultQuality = 3;
    float m_DefaultSens = 5;
    float m_DefaultVolume = 1;  // listener gain 0..1
    bool m_DefaultShadows = true;
    bool m_DefaultFog = false;
    Ref<Dropdown> m_QualityDropdown;
    Ref<Slider> m_SensivitySlider;
    Ref<Slider> m_VolumeSlider;
    Ref<Toggle> m_Shadows;
    Ref<Toggle> m_Fog;
    Ref<GameObject> m_Parent;  // the object that holds the panel

    static void DescribeMessages(MessageTable& t);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void SetQuality(int q);
    void SetSens(float value);
    void SetAudio(float value);
    void SetShadows(bool value);
    void SetFog(bool value);
    // q when the engine offers that level, else m_DefaultQuality.
    int FindQuality(int q);
    void ShowPauseParent(bool value);

    void LoadQuality();
    void LoadSens();
    void LoadAudio();
    void LoadShadows();
    void LoadFog();

private:
    void WireWidgets();
    // A stored "on"/"off" switch: a missing key gives the default; any text but "on" is off.
    bool StoredSwitch(const char* key, bool def);
};

}  // namespace vx::game
