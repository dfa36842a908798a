// UiBridge: presses on a widget go to the UI; presses elsewhere stay with the game.
#include "UiBridge.h"

#include "DropdownList.h"

#include "platform/engine/World.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Gui.h"
#include "platform/ui/UiPointer.h"
#include "platform/ui/UiSystem.h"

namespace vx {

bool UiBridge::PointerDown(glm::vec2 at) {
    auto* ui = world_.GetSubsystem<UiSystem>();
    if (!ui) return false;
    // An open dropdown's entries lie over everything else; a press anywhere else closes it.
    if (DropdownList::ChooseAt(world_, at)) return true;
    if (!dynamic_cast<Dropdown*>(ui->HitTest(at))) DropdownList::CloseAll(world_);
    // Always tell the UI (GUI-pass buttons hit-test themselves); claim the press only over a
    // widget or while a GUI-pass button would take it, so the game keeps its clicks elsewhere.
    bool overWidget = ui->HitTest(at) != nullptr;
    bool overGuiButton = false;
    for (const GuiCommand& c : ui->DrawList())
        if (c.kind == GuiCommandKind::Button && c.enabled && c.rect.Contains(at))
            overGuiButton = true;
    UiPointer pointer(world_);
    pointer.PointerDown(at);
    pressed_ = true;
    if (!overWidget && !overGuiButton) {
        // Not ours after all: finish the press at once so the UI's state stays balanced.
        pointer.PointerUp(at);
        pressed_ = false;
        return false;
    }
    return true;
}

void UiBridge::PointerUp(glm::vec2 at) {
    if (!pressed_) return;
    pressed_ = false;
    if (world_.GetSubsystem<UiSystem>()) UiPointer(world_).PointerUp(at);
}

void UiBridge::PointerMove(glm::vec2 at) {
    // Sliders follow a press that started on them.
    if (pressed_ && world_.GetSubsystem<UiSystem>()) UiPointer(world_).PointerMove(at);
}

void UiBridge::Scroll(glm::vec2 at, glm::vec2 wheel) {
    if (world_.GetSubsystem<UiSystem>()) UiPointer(world_).ScrollWheel(at, wheel);
}

bool UiBridge::WantsText() const {
    auto* ui = world_.GetSubsystem<UiSystem>();
    return ui && ui->focused() != nullptr;
}

void UiBridge::Type(const std::string& text) {
    if (!world_.GetSubsystem<UiSystem>()) return;
    UiPointer pointer(world_);
    if (text == "\n")
        pointer.Submit();
    else
        pointer.Type(text);
}

}  // namespace vx
