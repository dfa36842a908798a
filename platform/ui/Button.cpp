// Button: click dispatch.
#include "Button.h"

namespace vx {

void Button::Click() {
    if (!IsInteractable()) return;
    onClick.Invoke();
    DispatchAll(GetWorld(), onClickCalls, {});
}

}  // namespace vx
