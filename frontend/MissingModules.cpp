// MissingModules: stand-ins for platform modules this build does not have yet, so the window
// still opens: no UI drawing or routing, no collider fallback.
#include "SceneCollector.h"
#include "UiBridge.h"
#include "UiPainter.h"

namespace vx {

#ifndef VX_FRONTEND_HAS_UI
bool UiBridge::PointerDown(glm::vec2) {
    return false;
}
void UiBridge::PointerUp(glm::vec2) {}
void UiBridge::PointerMove(glm::vec2) {}
void UiBridge::Scroll(glm::vec2, glm::vec2) {}
bool UiBridge::WantsText() const {
    return false;
}
void UiBridge::Type(const std::string&) {}
void UiPainter::DrawWidgets(World&, ImDrawList&) {}
void UiPainter::DrawGui(World&, ImDrawList&) {}
#endif

#ifndef VX_FRONTEND_HAS_PHYSICS
void AddColliderShapes(GameObject&, std::vector<DrawItem>&) {}
#endif

}  // namespace vx
