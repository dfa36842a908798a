// InputField: an editable line of text; typing goes to the focused field.
#pragma once

#include <string>
#include <vector>

#include "Selectable.h"
#include "UiCall.h"
#include "UiEvent.h"

namespace vx {

class InputField : public Selectable {
public:
    int characterLimit = 0;  // characters (not bytes); 0 for no limit
    UiEvent<const std::string&> onValueChanged;
    UiEvent<const std::string&> onEndEdit;
    UiEvent<const std::string&> onSubmit;
    std::vector<UiCall> onValueChangedCalls;  // content field "onValueChanged"
    std::vector<UiCall> onEndEditCalls;       // content field "onEndEdit"

    const std::string& text() const { return text_; }
    // Cut to the limit; notifies only when the text changes.
    void SetText(std::string t);
    void SetTextWithoutNotify(std::string t);

    // Content field "text": set without notifying, before anyone listens.
    std::string contentText() const { return text_; }
    void SetContentText(std::string t) { SetTextWithoutNotify(std::move(t)); }

    bool isFocused() const { return focused_; }
    void ActivateInputField();    // focus, when interactable
    void DeactivateInputField();  // ends editing: onEndEdit

    // Typed characters of a frame; '\b' removes the last character. Ignored when not focused.
    void Type(std::string_view typed);
    // Enter: onSubmit and onEndEdit with the text, and the field loses focus.
    void Submit();
    void OnPointerClick(Vector2 local) override { ActivateInputField(); }
    void OnDisable() override { focused_ = false; }

private:
    std::string text_;
    bool focused_ = false;
};

}  // namespace vx
