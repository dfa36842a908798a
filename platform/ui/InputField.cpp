// InputField: editing, focus and submission of a text field.
#include "InputField.h"

namespace vx {

namespace {

// Edits a single line of UTF-8 text by whole characters, though it is stored as bytes. Typing
// builds a new string and hands it to SetText, which cuts it to the limit and notifies on a
// change. Focus gates typing, submitting and the end of editing.
bool IsContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

// The text cut to `limit` characters, never inside a multi-byte character.
std::string CutTo(std::string t, int limit) {
    if (limit <= 0) return t;
    int count = 0;
    for (size_t i = 0; i < t.size(); ++i) {
        if (IsContinuation(static_cast<unsigned char>(t[i]))) continue;
        // With limit 2, "aéb" is cut at byte 3, where the third character starts, so both bytes of
        // "é" stay.
        if (count++ == limit) {
            t.resize(i);
            break;
        }
    }
    return t;
}

void EraseLast(std::string& t) {
    while (!t.empty() && IsContinuation(static_cast<unsigned char>(t.back()))) t.pop_back();
    if (!t.empty()) t.pop_back();
}

}  // namespace

void InputField::SetTextWithoutNotify(std::string t) {
    text_ = CutTo(std::move(t), characterLimit);
}

void InputField::SetText(std::string t) {
    std::string next = CutTo(std::move(t), characterLimit);
    if (next == text_) return;
    text_ = std::move(next);
    onValueChanged.Invoke(text_);
    DispatchAll(GetWorld(), onValueChangedCalls, text_);
}

void InputField::ActivateInputField() {
    if (IsInteractable()) focused_ = true;
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    // Cleared before the listeners run, so a nested call returns early and onEndEdit is not raised
    // twice.
    focused_ = false;
    onEndEdit.Invoke(text_);
    DispatchAll(GetWorld(), onEndEditCalls, text_);
}

void InputField::Type(std::string_view typed) {
    if (!focused_ || !IsInteractable()) return;
    std::string next = text_;
    for (char ch : typed) {
        if (ch == '\b')
            EraseLast(next);
        else if (ch == '\n' || ch == '\r')
            continue;  // single line: Enter submits instead
        else
            next += ch;
    }
    // Set once for the whole batch, so listeners hear one change however many characters were
    // typed.
    SetText(std::move(next));
}

void InputField::Submit() {
    if (!focused_) return;
    onSubmit.Invoke(text_);
    DeactivateInputField();
}

}  // namespace vx
