// r_MenuGunSelection: the loadout button's click, rank lock and stored choice.
#include "r_MenuGunSelection.h"

#include "ConnectMenu.h"
#include "r_MenuUIController.h"
#include "game/common/GameKeys.h"
#include "game/common/m_PrefsHandler.h"
#include "game/profile/r_PlayerWeaponHelper.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"

namespace vx::game {

namespace {

// Drives a loadout button whose choice lives in two places: a stored 0 or 1 under the weapon code
// plus a suffix, and the list held by r_PlayerWeaponHelper. Start replays the stored flag through
// AddGun or RemoveGun, while a click goes to HandleAction, which toggles by the list and not by
// the flag. Update polls the level and redraws the lock and the mark when it changes.
template <class T>
Ref<T> ChildWidget(GameObject& go, int index) {
    const auto& children = go.transform().children();
    // Too few children gives an empty Ref, which the users of these widgets test for.
    if (index >= static_cast<int>(children.size())) return {};
    T* t = children[static_cast<std::size_t>(index)]->gameObject().GetComponent<T>();
    return t ? Ref<T>(t) : Ref<T>();
}

std::string SelectedKey(const std::string& code) {
    return code + std::string(keys::profile::SelectedSuffix);
}

}  // namespace

void r_MenuGunSelection::Awake() {
    if (Button* b = gameObject().GetComponent<Button>()) m_ActionButton = Ref<Button>(b);
    m_RankRequiredText = ChildWidget<Text>(gameObject(), 0);
    m_LockIcon = ChildWidget<Image>(gameObject(), 1);
    m_SelectedImage = ChildWidget<Image>(gameObject(), 2);
}

void r_MenuGunSelection::Start() {
    int code = static_cast<int>(m_GunCode);
    // An out-of-range code stops here, before a listener is attached or a flag is written under
    // its key.
    if (code < 0 || code >= vocabulary::kWeaponCount) {
        GetWorld().log().Errorf("Loadout button \"{}\": no weapon {}", gameObject().name(), code);
        SetEnabled(false);
        return;
    }
    Ref<r_MenuGunSelection> self(this);
    if (Button* b = m_ActionButton.Get())
        b->onClick.AddListener([self] {
            if (auto* s = self.Get()) s->HandleAction();
        });
    if (IsSelected())
        AddGun();
    else
        RemoveGun();
}

void r_MenuGunSelection::Update() {
    // A level of 0 equals the initial m_LastLevel and triggers nothing; the UpdateUI call from
    // Start has already drawn that case.
    if (PlayerLevel() != m_LastLevel) UpdateLevel();
}

int r_MenuGunSelection::PlayerLevel() {
    // The lobby's level takes precedence; the stored one serves only when there is no lobby.
    if (ConnectMenu* lobby = ConnectMenu::instance(GetWorld()).Get()) return lobby->MyLevel;
    return m_PrefsHandler::GetInt(GetWorld(), keys::profile::Level);
}

bool r_MenuGunSelection::IsSelected() {
    return m_PrefsHandler::GetInt(GetWorld(), SelectedKey(GetRealCode())) == 1;
}

void r_MenuGunSelection::SaveSelected(bool value) {
    m_PrefsHandler::SetInt(GetWorld(), SelectedKey(GetRealCode()), value ? 1 : 0);
}

bool r_MenuGunSelection::ListHolds() {
    auto* helper = r_PlayerWeaponHelper::instance(GetWorld()).Get();
    return helper && helper->ContainsGun(GetRealCode());
}

void r_MenuGunSelection::ShowSelected(bool on) {
    if (Image* i = m_SelectedImage.Get()) i->gameObject().SetActive(on);
}

void r_MenuGunSelection::AddGun() {
    ShowSelected(true);
    SaveSelected(true);
    // Checked first so that replaying a stored choice does not apply a weapon the helper already
    // lists.
    if (auto* helper = r_PlayerWeaponHelper::instance(GetWorld()).Get())
        if (!helper->ContainsGun(GetRealCode())) helper->ApplySelfSelectedGuns(GetRealCode(), false);
    GetWorld().log().Info("Add gun");
    UpdateUI(false);
}

void r_MenuGunSelection::RemoveGun() {
    ShowSelected(false);
    SaveSelected(false);
    if (auto* helper = r_PlayerWeaponHelper::instance(GetWorld()).Get())
        helper->ApplySelfSelectedGuns(GetRealCode(), true);
    GetWorld().log().Info("Remove Gun");
    UpdateUI(true);
}

void r_MenuGunSelection::HandleAction() {
    if (IsLockedByRank()) {
        GetWorld().log().Info("Locked By Rank");
        if (auto* menu = r_MenuUIController::instance(GetWorld()).Get())
            menu->ShowRankPopup(RankMessage(m_LevelRequired));
        return;
    }
    if (m_GunCode == SelectionalWeapons::WEP01) {
        GetWorld().log().Info("Is Default Gun");
        return;
    }
    if (ListHolds())
        RemoveGun();
    else
        AddGun();
}

// Not a plain query: it also redraws the lock icon and rank text. With m_LevelRequired 5, level 4
// is locked and shows "Rank 5", while level 5 is unlocked.
bool r_MenuGunSelection::IsLockedByRank() {
    const bool unlocked = PlayerLevel() >= m_LevelRequired;
    if (Image* lock = m_LockIcon.Get()) lock->gameObject().SetActive(!unlocked);
    if (Text* t = m_RankRequiredText.Get()) {
        t->SetEnabled(!unlocked);
        if (!unlocked) t->text = "Rank " + std::to_string(m_LevelRequired);
    }
    return !unlocked;
}

void r_MenuGunSelection::UpdateUI(bool removed) {
    // The lock hides only the mark. The flag and the list stay as they are, so reaching the rank
    // brings the mark back.
    if (IsLockedByRank()) {
        ShowSelected(false);
        return;
    }
    if (ListHolds() || m_GunCode == SelectionalWeapons::WEP01)
        ShowSelected(true);
    else if (removed)
        ShowSelected(false);
}

void r_MenuGunSelection::UpdateLevel() {
    m_LastLevel = PlayerLevel();
    UpdateUI(false);
}

}  // namespace vx::game
