// RegisterHudComponents: fields of the HUD, its rows and overlays, the weapon view helpers, the
// pause button and the pause panel.
#include "RegisterHudComponents.h"

#include "AimScript.h"
#include "AmmoDeactivator.h"
#include "AmmoDisplay.h"
#include "LocalPlayerViews.h"
#include "MagazineScript.h"
#include "Pause.h"
#include "PauseMenuScr.h"
#include "SniperAnimation.h"
#include "SniperScope.h"
#include "TouchLayout.h"
#include "TouchPlace.h"
#include "WeaponAnimation.h"
#include "WeaponCrosshair.h"
#include "r_BloodyScreen.h"
#include "r_GameUIController.h"
#include "r_InGameUI.h"
#include "r_PlayerListItem.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/media/AudioSource.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Text.h"

namespace vx::game {

namespace {

// Makes the HUD's component types known to the registry under string names, together with the
// members that can be reached by name. RegisterHudComponents is the entry point: it registers the
// pause types itself and then calls the two helpers, which merely group the rest. Members that the
// components work out while running, such as AimScript::soundHasPlayed, are left out. A wrong
// member pointer fails to compile, but a mistyped string does not, so the strings need checking by
// eye.
void RegisterGameUi(ComponentRegistry& registry) {
    using C = r_GameUIController;
    // The strings repeat the members' spelling, uneven numbering included: the score texts run 1,
    // 2, 3 while the score contents run 1, 2, 5.
    registry.Register<C>("r_GameUIController")
        .Field("m_Team1ScoreText", &C::m_Team1ScoreText)
        .Field("m_Team2ScoreText", &C::m_Team2ScoreText)
        .Field("m_Team3ScoreText", &C::m_Team3ScoreText)
        .Field("m_LeadingPlayerText", &C::m_LeadingPlayerText)
        .Field("m_WeaponIcon", &C::m_WeaponIcon)
        .Field("m_WeaponNameText", &C::m_WeaponNameText)
        .Field("m_PlayerHealthText", &C::m_PlayerHealthText)
        .Field("m_PlayerAmmoText", &C::m_PlayerAmmoText)
        .Field("m_WaveText", &C::m_WaveText)
        .Field("m_ZombiesText", &C::m_ZombiesText)
        .Field("m_WaveStartingText", &C::m_WaveStartingText)
        .Field("m_WaveModeUIParent", &C::m_WaveModeUIParent)
        .Field("m_Team1ScoreContent", &C::m_Team1ScoreContent)
        .Field("m_Team2ScoreContent", &C::m_Team2ScoreContent)
        .Field("m_Team5ScoreContent", &C::m_Team5ScoreContent)
        .Field("m_TeamFFAContent", &C::m_TeamFFAContent)
        .Field("m_TeamSpectatorsContent", &C::m_TeamSpectatorsContent)
        .Field("m_TeamContentItem", &C::m_TeamContentItem)
        .Field("m_JoinTeam1Button", &C::m_JoinTeam1Button)
        .Field("m_JoinTeam2Button", &C::m_JoinTeam2Button)
        .Field("m_JoinTeam3Button", &C::m_JoinTeam3Button)
        .Field("m_ResumeButton", &C::m_ResumeButton)
        .Field("m_LeaveRoomButton", &C::m_LeaveRoomButton)
        .Field("m_MainMenuTab", &C::m_MainMenuTab)
        .Field("m_VictoryPanel", &C::m_VictoryPanel)
        .Field("m_LosePanel", &C::m_LosePanel)
        .Field("m_WinLoseParent", &C::m_WinLoseParent)
        .Field("m_PlayerPanel", &C::m_PlayerPanel);
    registry.Register<r_PlayerListItem>("r_PlayerListItem")
        .Field("m_PlayerNameText", &r_PlayerListItem::m_PlayerNameText)
        .Field("m_KillsText", &r_PlayerListItem::m_KillsText)
        .Field("m_DeathsText", &r_PlayerListItem::m_DeathsText)
        .Field("m_PingText", &r_PlayerListItem::m_PingText)
        .Field("mName", &r_PlayerListItem::mName);
    // Registered without fields, so the type is known by name but has no member to set that way.
    registry.Register<TouchLayout>("TouchLayout");
    registry.Register<TouchPlace>("TouchPlace")
        .Field("anchoredPosition", &TouchPlace::anchoredPosition)
        .Field("sizeDelta", &TouchPlace::sizeDelta)
        .Field("fontSize", &TouchPlace::fontSize)
        .Field("cellSize", &TouchPlace::cellSize)
        .Field("spacing", &TouchPlace::spacing);
    registry.Register<r_InGameUI>("r_InGameUI").Field("m_KillsTargetText", &r_InGameUI::m_KillsTargetText);
    registry.Register<r_BloodyScreen>("r_BloodyScreen")
        .Field("m_BloodyScreen", &r_BloodyScreen::m_BloodyScreen);
    // The three public settings are listed; fitted_ stays out because Fit writes it, and a value
    // set from outside would make Update skip that character.
    registry.Register<LocalPlayerViews>("LocalPlayerViews")
        .Field("scopedFov", &LocalPlayerViews::scopedFov)
        .Field("weaponViews", &LocalPlayerViews::weaponViews)
        .Field("viewMotion", &LocalPlayerViews::viewMotion);
}

void RegisterWeaponViews(ComponentRegistry& registry) {
    registry.Register<WeaponAnimation>("WeaponAnimation")
        .Field("Idle", &WeaponAnimation::Idle)
        .Field("Reload", &WeaponAnimation::Reload)
        .Field("Shoot", &WeaponAnimation::Shoot)
        .Field("TakeIn", &WeaponAnimation::TakeIn)
        .Field("TakeOut", &WeaponAnimation::TakeOut)
        .Field("FireAnimationSpeed", &WeaponAnimation::FireAnimationSpeed)
        .Field("TakeInOutSpeed", &WeaponAnimation::TakeInOutSpeed);
    // LocalPlayerViews::FitWeapon adds this type to scoped machine guns and WeaponAnimation to
    // other weapons, unless the weapon already carries either. The fields differ too: three reload
    // members and a repeat value here, against a single Reload there.
    registry.Register<SniperAnimation>("SniperAnimation")
        .Field("Idle", &SniperAnimation::Idle)
        .Field("ReloadBegin", &SniperAnimation::ReloadBegin)
        .Field("ReloadMiddle", &SniperAnimation::ReloadMiddle)
        .Field("ReloadEnd", &SniperAnimation::ReloadEnd)
        .Field("Shoot", &SniperAnimation::Shoot)
        .Field("TakeIn", &SniperAnimation::TakeIn)
        .Field("TakeOut", &SniperAnimation::TakeOut)
        .Field("FireAnimationSpeed", &SniperAnimation::FireAnimationSpeed)
        .Field("TakeInOutSpeed", &SniperAnimation::TakeInOutSpeed)
        .Field("ReloadMiddleRepeat", &SniperAnimation::ReloadMiddleRepeat);
    // FitWeapon fills objectsToDeactivate only on a scope it adds itself. A weapon that already
    // has a SniperScope keeps the list given through this field.
    registry.Register<SniperScope>("SniperScope")
        .Field("scopeTexture", &SniperScope::scopeTexture)
        .Field("objectsToDeactivate", &SniperScope::objectsToDeactivate);
    // LocalPlayerViews::Fit sets the width to 1.6 on the local character's crosshair while
    // weaponViews is on, so a width given here does not last there. The spelling
    // "crosshairResponce" is part of the registered name; changing the string changes the name
    // that data must use.
    registry.Register<WeaponCrosshair>("WeaponCrosshair")
        .Field("crosshairTexture", &WeaponCrosshair::crosshairTexture)
        .Field("length", &WeaponCrosshair::length)
        .Field("width", &WeaponCrosshair::width)
        .Field("dynamicCrosshair", &WeaponCrosshair::dynamicCrosshair)
        .Field("crosshairResponce", &WeaponCrosshair::crosshairResponce)
        .Field("defaultDistance", &WeaponCrosshair::defaultDistance)
        .Field("smooth", &WeaponCrosshair::smooth)
        .Field("crosshair", &WeaponCrosshair::crosshair);
    // The names for this enum come from the EnumNames specialisation in AmmoDisplay.h, so a new
    // mode needs an entry there and a larger array size. The weapon reference and the counts are
    // not listed, since AmmoDisplay::Update takes them from the selected weapon.
    registry.Register<AmmoDisplay>("AmmoDisplay").Field("mode", &AmmoDisplay::mode);
    // weapScript is not listed because Awake overwrites it with the WeaponScript found on the same
    // object.
    registry.Register<AmmoDeactivator>("AmmoDeactivator")
        .Field("objectsToDeactivate", &AmmoDeactivator::objectsToDeactivate);
    // A despawnTimer that is zero, negative or not finite means no wait: -3 becomes 0 in Despawn.
    // ejectForce is read once, in Awake, so it has to be set before then; a later change has no
    // effect.
    registry.Register<MagazineScript>("MagazineScript")
        .Field("despawnTimer", &MagazineScript::despawnTimer)
        .Field("ejectForce", &MagazineScript::ejectForce)
        .Field("impactSound", &MagazineScript::impactSound);
    // The three speeds are multiplied by the frame time: aimSpeed 6.5 in a 0.02 s frame covers
    // 0.13 of the remaining turn. defaultPosition starts at zero and is not taken from the object,
    // so unless it is set, Update draws the object towards its parent's origin.
    registry.Register<AimScript>("AimScript")
        .Field("gunCamera", &AimScript::gunCamera)
        .Field("defaultPosition", &AimScript::defaultPosition)
        .Field("zoomPosition", &AimScript::zoomPosition)
        .Field("aimSpeed", &AimScript::aimSpeed)
        .Field("moveSpeed", &AimScript::moveSpeed)
        .Field("fovSpeed", &AimScript::fovSpeed)
        .Field("zoomFov", &AimScript::zoomFov)
        .Field("defaultFov", &AimScript::defaultFov)
        .Field("aimSound", &AimScript::aimSound);
}

}  // namespace

void RegisterHudComponents(ComponentRegistry& registry) {
    // PauseMenuScr stands for the whole set: if it is known, an earlier call has registered
    // everything below, and a second call returns without registering a type twice. Registering
    // PauseMenuScr somewhere else beforehand would therefore make this function skip all the other
    // types.
    if (registry.Find("PauseMenuScr")) return;
    // No fields here, as both of its flags are state that OnGUI writes.
    registry.Register<Pause>("Pause");
    // exitScene is read by ExitSequence only after its seven-second wait, so the value held at
    // that moment decides which scene loads.
    registry.Register<PauseMenuScr>("PauseMenuScr")
        .Field("PanelOptions", &PauseMenuScr::PanelOptions)
        .Field("audioslider", &PauseMenuScr::audioslider)
        .Field("mousesenseslider", &PauseMenuScr::mousesenseslider)
        .Field("dropdownquality", &PauseMenuScr::dropdownquality)
        .Field("shadowstoggle", &PauseMenuScr::shadowstoggle)
        .Field("fogtoggle", &PauseMenuScr::fogtoggle)
        .Field("audioforplayclip", &PauseMenuScr::audioforplayclip)
        .Field("exitScene", &PauseMenuScr::exitScene);
    // Neither helper checks for earlier registration; both rely on the test at the top of this
    // function.
    RegisterGameUi(registry);
    RegisterWeaponViews(registry);
}

}  // namespace vx::game
