// r_MenuGunSelection: one weapon button of the loadout screen: chosen or not (kept in the
// profile), locked below its rank with the rank popup, and the default weapon never dropped.
#pragma once

#include <string>

#include "game/common/GameVocabulary.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace vx::game {

class r_MenuGunSelection : public Component {
public:
    SelectionalWeapons m_GunCode = SelectionalWeapons::WEP01;
    int m_LevelRequired = 0;
    Ref<Button> m_ActionButton;
    Ref<Image> m_SelectedImage;  // child 2
    Ref<Image> m_LockIcon;       // child 1
    Ref<Text> m_RankRequiredText;  // child 0
    int m_LastLevel = 0;

    void Awake() override;
    void Start() override;
    void Update() override;

    std::string GetRealCode() const { return vocabulary::WeaponCode(m_GunCode); }
    bool IsSelected();
    void SaveSelected(bool value);
    void AddGun();
    void RemoveGun();
    void HandleAction();
    bool IsLockedByRank();
    void UpdateUI(bool removed);
    void UpdateLevel();

    static std::string RankMessage(int level) {
        return "You need rank " + std::to_string(level) + " You can use shop to level up!";
    }

private:
    int PlayerLevel();
    bool ListHolds();
    void ShowSelected(bool on);
};

}  // namespace vx::game
