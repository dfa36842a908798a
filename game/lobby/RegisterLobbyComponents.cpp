// RegisterLobbyComponents: fields of the loading countdown and the play-time reminder.
#include "RegisterLobbyComponents.h"

#include "CountDown.h"
#include "TimeShow.h"
#include "platform/engine/ComponentRegistry.h"

namespace vx::game {

void RegisterLobbyComponents(ComponentRegistry& registry) {
    if (registry.Find("TimeShow")) return;
    registry.Register<CountDown>("CountDown")
        .Field("countdown", &CountDown::countdown)
        .Field("timeLeft", &CountDown::timeLeft);
    registry.Register<TimeShow>("TimeShow")
        .Field("Minutes", &TimeShow::Minutes)
        .Field("Seconds", &TimeShow::Seconds)
        .Field("MiliSeconds", &TimeShow::MiliSeconds)
        .Field("DefaultMinutes", &TimeShow::DefaultMinutes)
        .Field("DefaultSeconds", &TimeShow::DefaultSeconds)
        .Field("DefaultMiliseconds", &TimeShow::DefaultMiliseconds)
        .Field("Dialogue", &TimeShow::Dialogue)
        .Field("Show", &TimeShow::Show);
}

}  // namespace vx::game
