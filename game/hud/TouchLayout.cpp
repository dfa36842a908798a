// TouchLayout: follows the frontend's touch controls for the places below it.
#include "TouchLayout.h"

#include "TouchPlace.h"
#include "platform/engine/GameObject.h"

namespace vx::game {

void TouchLayout::Update() {
    const bool touch = TouchPlace::TouchControlsShown(GetWorld());
    if (touch == touch_) return;
    touch_ = touch;
    // Hidden ones too, so a closed menu opens in its place; never-shown ones (the row template)
    // take it when they are first enabled.
    for (TouchPlace* place : gameObject().GetComponentsInChildren<TouchPlace>(true))
        if (place->placed()) place->Follow(touch);
}

}  // namespace vx::game
