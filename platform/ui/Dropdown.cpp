// Dropdown: choice, clamping and caption of the dropdown.
#include "Dropdown.h"

#include <algorithm>

namespace vx {

// Keeps a chosen index within the option list and mirrors its entry in the caption. A value from
// content waits in pending_ until Awake, unless a setter drops it first. A pick from the open list
// goes through Choose to SetValue, which notifies only on a change.
int Dropdown::Clamp(int v) const {
    if (options.empty()) return 0;
    return std::clamp(v, 0, static_cast<int>(options.size()) - 1);
}

void Dropdown::Awake() {
    if (pending_) value_ = Clamp(*pending_);
    pending_.reset();
    RefreshShownValue();
}

void Dropdown::SetValue(int v) {
    pending_.reset();  // a value set by code or the player outranks the content's
    int next = Clamp(v);
    if (next == value_) return;
    value_ = next;
    RefreshShownValue();
    onValueChanged.Invoke(value_);
    DispatchAll(GetWorld(), onValueChangedCalls, value_);
}

void Dropdown::SetValueWithoutNotify(int v) {
    pending_.reset();
    value_ = Clamp(v);
    RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
    value_ = Clamp(value_);
    if (Text* caption = captionText.Get())
        caption->text = options.empty() ? std::string() : options[static_cast<size_t>(value_)];
}

// Leaves the caption as it is; RefreshShownValue has to follow for it to match the new list.
void Dropdown::AddOptions(const std::vector<std::string>& names) {
    options.insert(options.end(), names.begin(), names.end());
}

void Dropdown::ClearOptions() {
    options.clear();
    value_ = 0;
}

void Dropdown::Choose(int index) {
    expanded_ = false;
    if (!IsInteractable() || index < 0 || index >= static_cast<int>(options.size())) return;
    SetValue(index);
}

}  // namespace vx
