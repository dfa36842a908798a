// UiPointer: forwards pointer and typing to the World's UiSystem.
#include "UiPointer.h"

#include "UiSystem.h"
#include "platform/engine/World.h"

namespace vx {

// Hands each call straight to the UiSystem looked up once at construction, which throws if the UI
// is not installed. Only a reference is kept, so this object must not be used after that system is
// gone.
UiPointer::UiPointer(World& world) : ui_(UiSystem::Of(world)) {}

void UiPointer::PointerDown(Vector2 p) {
    ui_.PointerDown(p);
}
void UiPointer::PointerUp(Vector2 p) {
    ui_.PointerUp(p);
}
void UiPointer::PointerMove(Vector2 p) {
    ui_.PointerMove(p);
}
void UiPointer::ScrollWheel(Vector2 p, Vector2 wheel) {
    ui_.ScrollWheel(p, wheel);
}
void UiPointer::Tap(Vector2 p) {
    ui_.PointerDown(p);
    ui_.PointerUp(p);
}
void UiPointer::Type(std::string_view text) {
    ui_.TypeText(text);
}
void UiPointer::Submit() {
    ui_.SubmitText();
}
Selectable* UiPointer::WidgetAt(Vector2 p) {
    return ui_.HitTest(p);
}

}  // namespace vx
