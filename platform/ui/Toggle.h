// Toggle: an on/off widget; a click flips it.
#pragma once

#include <vector>

#include "Selectable.h"
#include "UiCall.h"
#include "UiEvent.h"

namespace vx {

class Toggle : public Selectable {
public:
    UiEvent<bool> onValueChanged;
    std::vector<UiCall> onValueChangedCalls;  // content field "onValueChanged"

    bool isOn() const { return isOn_; }
    // Notifies only when the state changes.
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on) { isOn_ = on; }
    void OnPointerClick(Vector2 local) override { SetIsOn(!isOn_); }

private:
    bool isOn_ = false;
};

}  // namespace vx
