// r_DropdownController and r_DropdownItem: the create panel's mode drop-down: the button shows
// the mode, a click opens the list, an item sets the mode on the menu and closes the list.
#pragma once

#include "game/common/GameVocabulary.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace vx::game {

class r_DropdownController : public Component {
public:
    Ref<Text> m_DropButtonText;
    Ref<GameObject> m_Content;
    ModeOptions DefaultMode = ModeOptions::Wave_Survival;

    static Ref<r_DropdownController>& instance(World& world);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void Toggle();
    void Select(ModeOptions mode);
};

class r_DropdownItem : public Component {
public:
    Ref<Text> m_Text;
    Ref<Button> m_Button;
    ModeOptions m_Option = ModeOptions::DM;

    void Awake() override;
    void Start() override;
};

}  // namespace vx::game
