// SniperScope: draws the scope while aiming and hides the listed objects for as long.
#include "SniperScope.h"

#include "game/weapons/WeaponScript.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/World.h"
#include "platform/ui/Gui.h"

namespace vx::game {

namespace {
constexpr std::string_view kScopePicture = "Hud/Scope";
}

UiRect SniperScope::ScopeRect(int w, int h) {
    float width = h * 1.8f;
    return {static_cast<float>(w / 2) - width * 0.5f, 0, width, static_cast<float>(h)};
}

void SniperScope::Awake() {
    weapScript = Ref(GetComponent<WeaponScript>());
    if (!scopeTexture) scopeTexture = GetWorld().resources().LoadTexture(kScopePicture, false);
}

void SniperScope::ShowObjects(bool on) {
    for (const auto& o : objectsToDeactivate)
        if (GameObject* go = o.Get(); go && go->activeSelf() != on) go->SetActive(on);
}

void SniperScope::OnGUI() {
    WeaponScript* weapon = weapScript.Get();
    if (!weapon || !weapon->aimed) {
        ShowObjects(true);
        return;
    }
    const Screen& screen = GetWorld().screen();
    Gui gui(GetWorld());
    gui.SetColor({1, 1, 1, 1});  // a faded colour left by an earlier drawing would thin the lens
    gui.DrawTexture(ScopeRect(screen.width, screen.height), scopeTexture);
    ShowObjects(false);
}

void SniperScope::OnDisable() {
    // Switched away while aimed: the model must not stay hidden for the next take-in.
    ShowObjects(true);
}

}  // namespace vx::game
