// CountDown: one second off the counter per second of game time, shown every frame.
#include "CountDown.h"

#include <string>

#include "platform/engine/World.h"

namespace vx::game {

void CountDown::Start() {
    StartSequence(Countdown());
    GetWorld().time().timeScale = 1;
}

Sequence CountDown::Countdown() {
    for (;;) {
        co_await Wait(1);
        timeLeft -= 1;
    }
}

void CountDown::Update() {
    if (Text* t = countdown.Get())
        t->text = "Please wait few seconds :) Assets is loading ... " + std::to_string(timeLeft);
}

}  // namespace vx::game
