// Toggle: state changes and their notification.
#include "Toggle.h"

namespace vx {

void Toggle::SetIsOn(bool on) {
    if (on == isOn_) return;
    isOn_ = on;
    onValueChanged.Invoke(on);
    DispatchAll(GetWorld(), onValueChangedCalls, on);
}

}  // namespace vx
