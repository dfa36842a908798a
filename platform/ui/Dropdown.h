// Dropdown: a choice of one entry from a list, shown in a caption text.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Selectable.h"
#include "Text.h"
#include "UiCall.h"
#include "UiEvent.h"
#include "platform/engine/Ref.h"

namespace vx {

class Dropdown : public Selectable {
public:
    std::vector<std::string> options;
    Ref<Text> captionText;  // shows the chosen entry; may be empty
    UiEvent<int> onValueChanged;
    std::vector<UiCall> onValueChangedCalls;  // content field "onValueChanged"

    int value() const { return value_; }
    // Clamped to the entries (0 when there are none); notifies only when it changes.
    void SetValue(int v);
    void SetValueWithoutNotify(int v);
    // Puts the chosen entry's name into the caption.
    void RefreshShownValue();
    void AddOptions(const std::vector<std::string>& names);
    void ClearOptions();

    // The list the frontend draws while the dropdown is open.
    bool expanded() const { return expanded_; }
    void Show() { expanded_ = IsInteractable(); }
    void Hide() { expanded_ = false; }
    // Picks entry `index` of the open list and closes it.
    void Choose(int index);
    void OnPointerClick(Vector2 local) override { expanded_ ? Hide() : Show(); }
    // Content sets the value before or after the entries; it is applied once both are known,
    // unless code has set a value first (a controller restoring a saved setting wins).
    void SetContentValue(int v) { pending_ = v; }
    void Awake() override;

private:
    int Clamp(int v) const;
    int value_ = 0;
    bool expanded_ = false;
    std::optional<int> pending_;
};

}  // namespace vx
