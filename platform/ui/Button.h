// Button: a pressable widget that calls its listeners and its content-wired messages.
#pragma once

#include <vector>

#include "Selectable.h"
#include "UiCall.h"
#include "UiEvent.h"

namespace vx {

class Button : public Selectable {
public:
    UiEvent<> onClick;
    std::vector<UiCall> onClickCalls;  // content field "onClick"

    // A click as the pointer makes it: nothing happens unless the button is interactable.
    void Click();
    void OnPointerClick(Vector2 local) override { Click(); }
};

}  // namespace vx
