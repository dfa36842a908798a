// PauseMenuScr: the in-game options panel: sensitivity, volume, quality, shadows, fog, an
// options sub-panel and the exit button. Its keys are its own, stored without the prefix.
#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Messages.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Sequence.h"
#include "platform/media/AudioSource.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"

namespace vx::game {

class PauseMenuScr : public Component {
public:
    Ref<GameObject> PanelOptions;
    Ref<Slider> audioslider;
    Ref<Slider> mousesenseslider;
    Ref<Dropdown> dropdownquality;
    Ref<Toggle> shadowstoggle;
    Ref<Toggle> fogtoggle;
    Ref<AudioSource> audioforplayclip;  // nothing plays it
    // The scene at build index 1 of the build's scene list, which the exit loads.
    std::string exitScene = "Main";

    static void DescribeMessages(MessageTable& t);
    void Start() override;

    void mousesenschanged();
    void DropDownChange();
    void AdjustVolume();
    void ShadowsChangedboolean();
    void FogChangedboolean();
    void OptionsF();
    void CloseOptionsF();
    void ContinueF() {}
    void SaveProgressF() {}
    void GameExitF();

private:
    Sequence ExitSequence();
};

}  // namespace vx::game
