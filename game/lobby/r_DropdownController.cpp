// r_DropdownController and r_DropdownItem: the mode list and its entries.
#include "r_DropdownController.h"

#include "r_MenuUIController.h"
#include "platform/engine/World.h"

namespace vx::game {

// Keeps one drop-down per world in the slot that World::Instance returns, and sends an item's
// click through that slot to Select. Select changes the button text, the menu's game mode and the
// list's visibility in one place, and Start runs it with DefaultMode. Click handlers hold a Ref
// and test it, so a click after the component is gone does nothing.
Ref<r_DropdownController>& r_DropdownController::instance(World& world) {
    return world.Instance<r_DropdownController>();
}

void r_DropdownController::Awake() {
    World& world = GetWorld();
    Ref<r_DropdownController>& slot = instance(world);
    // The newest component wins: an older holder is destroyed before the slot is overwritten.
    if (slot && slot.Get() != this) world.Destroy(*slot.Get());
    slot = Ref<r_DropdownController>(this);
}

void r_DropdownController::OnDestroy() {
    Ref<r_DropdownController>& slot = instance(GetWorld());
    // Only the current holder empties the slot; a replaced one must not erase its successor.
    if (slot.Get() == this) slot = {};
}

void r_DropdownController::Start() {
    Ref<r_DropdownController> self(this);
    if (Button* b = gameObject().GetComponent<Button>())
        b->onClick.AddListener([self] {
            if (auto* s = self.Get()) s->Toggle();
        });
    Select(DefaultMode);
}

void r_DropdownController::Toggle() {
    if (GameObject* list = m_Content.Get()) list->SetActive(!list->activeSelf());
}

void r_DropdownController::Select(ModeOptions mode) {
    const std::string text = vocabulary::ModeString(mode);
    if (Text* t = m_DropButtonText.Get()) t->text = text;
    if (auto* menu = r_MenuUIController::instance(GetWorld()).Get()) menu->SetGameMode(text);
    if (GameObject* list = m_Content.Get()) list->SetActive(false);
}

void r_DropdownItem::Awake() {
    // References already set are kept; the lookup fills only empty ones.
    if (!m_Button)
        if (Button* b = gameObject().GetComponent<Button>()) m_Button = Ref<Button>(b);
    if (!m_Text)
        if (Text* t = gameObject().GetComponentInChildren<Text>(true)) m_Text = Ref<Text>(t);
    if (Text* t = m_Text.Get()) t->text = vocabulary::ModeString(m_Option);
}

void r_DropdownItem::Start() {
    Ref<r_DropdownItem> self(this);
    if (Button* b = m_Button.Get())
        b->onClick.AddListener([self] {
            auto* item = self.Get();
            if (!item) return;
            if (auto* dd = r_DropdownController::instance(item->GetWorld()).Get())
                dd->Select(item->m_Option);
        });
}

}  // namespace vx::game
