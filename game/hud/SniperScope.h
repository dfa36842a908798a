// SniperScope: the scope picture over the screen while a scoped weapon is aimed; the weapon's
// own model is hidden meanwhile so it does not stand in front of the lens.
#pragma once

#include <vector>

#include "platform/engine/Assets.h"
#include "platform/engine/Component.h"
#include "platform/ui/UiRect.h"

namespace vx::game {

class WeaponScript;

class SniperScope : public Component {
public:
    Texture scopeTexture;
    std::vector<Ref<GameObject>> objectsToDeactivate;
    Ref<WeaponScript> weapScript;

    // The scope's rectangle on a screen of w x h pixels: 1.8 h wide, h tall, centred.
    static UiRect ScopeRect(int w, int h);

    void Awake() override;
    void OnGUI() override;
    void OnDisable() override;

private:
    void ShowObjects(bool on);
};

}  // namespace vx::game
