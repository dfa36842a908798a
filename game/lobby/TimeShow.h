// TimeShow: the play-time reminder: one timer for the whole run that opens a dialogue each time
// the configured play time has run out.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Messages.h"
#include "platform/engine/Ref.h"

namespace vx::game {

class TimeShow : public Component {
public:
    // Remaining time; MiliSeconds runs from 100 down to 0 once per second.
    float Minutes = 1, Seconds = 0, MiliSeconds = 0;
    float DefaultMinutes = 1, DefaultSeconds = 0, DefaultMiliseconds = 100;
    Ref<GameObject> Dialogue;
    bool Show = false;  // the dialogue is open and the timer stopped
    bool started = false;

    static void DescribeMessages(MessageTable& t);

    void Start() override;
    void FixedUpdate() override;
    void OnDestroy() override;

    void ShowDialogue();
    void HideDialogue();
    void ResetEvents();

private:
    void RestoreDefaults();
};

}  // namespace vx::game
