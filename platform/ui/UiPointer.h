// UiPointer: how the frontend and tests press, release and type into the UI of a World.
#pragma once

#include <string_view>

#include "platform/engine/Math.h"

namespace vx {

class World;
class UiSystem;
class Selectable;

class UiPointer {
public:
    // The World must have the UI installed (InstallUi).
    explicit UiPointer(World& world);

    void PointerDown(Vector2 screenPos);
    void PointerUp(Vector2 screenPos);
    void PointerMove(Vector2 screenPos);
    // Down and up at one point.
    void Tap(Vector2 screenPos);
    void ScrollWheel(Vector2 screenPos, Vector2 wheel);
    // Typed characters go to the focused input field; '\b' erases.
    void Type(std::string_view text);
    void Submit();
    Selectable* WidgetAt(Vector2 screenPos);

private:
    UiSystem& ui_;
};

}  // namespace vx
