// CountDown: the seconds counter of a loading screen.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Sequence.h"
#include "platform/ui/Text.h"

namespace vx::game {

class CountDown : public Component {
public:
    Ref<Text> countdown;
    int timeLeft = 60;  // seconds; keeps counting below 0

    void Start() override;
    void Update() override;

private:
    Sequence Countdown();
};

}  // namespace vx::game
