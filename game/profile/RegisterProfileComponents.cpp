// RegisterProfileComponents: fields of the settings panel.
#include "RegisterProfileComponents.h"

#include "platform/engine/ComponentRegistry.h"
#include "r_PlayerWeaponHelper.h"
#include "r_SettingsMenuController.h"

namespace vx::game {

// Registers the weapon helper and the settings panel by name, with the panel's defaults and its
// references to controls as fields.
void RegisterProfileComponents(ComponentRegistry& registry) {
    // Tests the type registered last, so when it came from this function the helper is there too.
    if (registry.Find("r_SettingsMenuController")) return;
    // No fields: the helper fills its gun list from the default slots and the stored preferences
    // in Awake and Start.
    registry.Register<game::r_PlayerWeaponHelper>("r_PlayerWeaponHelper");
    // The strings repeat the members' spelling, `m_SensivitySlider` included; a string changed
    // here no longer matches content that uses the old name.
    registry.Register<r_SettingsMenuController>("r_SettingsMenuController")
        .Field("m_DefaultQuality", &r_SettingsMenuController::m_DefaultQuality)
        .Field("m_DefaultSens", &r_SettingsMenuController::m_DefaultSens)
        .Field("m_DefaultVolume", &r_SettingsMenuController::m_DefaultVolume)
        .Field("m_DefaultShadows", &r_SettingsMenuController::m_DefaultShadows)
        .Field("m_DefaultFog", &r_SettingsMenuController::m_DefaultFog)
        .Field("m_QualityDropdown", &r_SettingsMenuController::m_QualityDropdown)
        .Field("m_SensivitySlider", &r_SettingsMenuController::m_SensivitySlider)
        .Field("m_VolumeSlider", &r_SettingsMenuController::m_VolumeSlider)
        .Field("m_Shadows", &r_SettingsMenuController::m_Shadows)
        .Field("m_Fog", &r_SettingsMenuController::m_Fog)
        .Field("m_Parent", &r_SettingsMenuController::m_Parent);
}

}  // namespace vx::game
