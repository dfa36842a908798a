// RegisterHudComponents: fields of the pause button and the pause panel.
#include "RegisterHudComponents.h"

#include "Pause.h"
#include "PauseMenuScr.h"
#include "platform/engine/ComponentRegistry.h"

namespace vx::game {

void RegisterHudComponents(ComponentRegistry& registry) {
    if (registry.Find("PauseMenuScr")) return;
    registry.Register<Pause>("Pause");
    registry.Register<PauseMenuScr>("PauseMenuScr")
        .Field("PanelOptions", &PauseMenuScr::PanelOptions)
        .Field("audioslider", &PauseMenuScr::audioslider)
        .Field("mousesenseslider", &PauseMenuScr::mousesenseslider)
        .Field("dropdownquality", &PauseMenuScr::dropdownquality)
        .Field("shadowstoggle", &PauseMenuScr::shadowstoggle)
        .Field("fogtoggle", &PauseMenuScr::fogtoggle)
        .Field("audioforplayclip", &PauseMenuScr::audioforplayclip)
        .Field("exitScene", &PauseMenuScr::exitScene);
}

}  // namespace vx::game
