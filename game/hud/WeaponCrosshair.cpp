// WeaponCrosshair: the gap's steps and easing, and the four bars.
#include "WeaponCrosshair.h"

#include <algorithm>
#include <cmath>

#include "r_GameUIController.h"
#include "game/player/FPScontroller.h"
#include "game/weapons/WeaponManager.h"
#include "game/weapons/WeaponScript.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/World.h"
#include "platform/render/Camera.h"
#include "platform/ui/Gui.h"

namespace vx::game {

namespace {
// Keeps the gap between opposite bars in distance, in units of a screen 550 wide, and draws the
// bars around the centre. Each frame Update fetches the selected weapon, then either steps the gap
// open for a single shot or eases it towards Target. Target starts from the rest gap, which
// RestGapNow derives from the weapon's error angle and the camera. OnGUI lets Bars turn the result
// into pixels. Awake finds the movement and weapon components from the top of the object tree.
constexpr std::string_view kBarPicture = "Hud/Crosshair";
constexpr float kReferenceWidth = 550;

GameObject& Root(GameObject& go) {
    Transform* t = &go.transform();
    while (t->parent()) t = t->parent();
    return t->gameObject();
}
}  // namespace

void WeaponCrosshair::Awake() {
    if (!crosshairTexture) crosshairTexture = GetWorld().resources().LoadTexture(kBarPicture, false);
    GameObject& root = Root(gameObject());
    motor = Ref(root.GetComponentInChildren<FPScontroller>(true));
    weaponManager = Ref(root.GetComponentInChildren<WeaponManager>(true));
    distance = defaultDistance;
}

// The clamps keep the tangents finite and the divisor above zero. An errorAngle of 1 at field of
// view 60 and aspect 16:9 gives about 0.01746 / 1.026 * 550 = 9.4 units, used only if
// defaultDistance is not larger.
float WeaponCrosshair::RestGap(float errorAngle, float fieldOfView, float aspect) const {
    constexpr float kDeg = 3.14159265f / 180;
    float half = std::clamp(fieldOfView, 1.0f, 179.0f) * 0.5f * kDeg;
    float error = std::clamp(errorAngle, 0.0f, 45.0f) * kDeg;
    float across = std::tan(half) * std::clamp(aspect, 0.1f, 10.0f);  // half the width, as a tangent
    // The bars sit either side of the centre: the gap is the cone's full width on screen.
    float cone = std::tan(error) / across * kReferenceWidth;
    return std::max(defaultDistance, std::isfinite(cone) ? cone : defaultDistance);
}

float WeaponCrosshair::RestGapNow(const WeaponScript* weapon) const {
    if (!weapon) return defaultDistance;
    World& world = GetWorld();
    Camera* camera = Camera::main(world);
    // A screen with no height would divide by zero, so 16:9 stands in.
    float aspect = world.screen().height > 0
                       ? static_cast<float>(world.screen().width) / world.screen().height
                       : 16.0f / 9;
    return RestGap(weapon->errorAngle, camera ? camera->fieldOfView : 60, aspect);
}

float WeaponCrosshair::Target(WeaponScript* weapon, bool pressed) {
    float rest = RestGapNow(weapon);
    // Tested before walking, so firing on the move does not add the walking gap. A single-shot
    // weapon gets the rest gap here because Update makes its step itself.
    if (weapon && (pressed || weapon->fire)) {
        if (!weapon->singleFire)
            return weapon->fire && !weapon->noBullets ? std::max(rest, crosshairResponce * 2) : rest;
        return rest;
    }
    FPScontroller* m = motor.Get();
    if (m && m->Walking) {
        Vector3 v = m->movement.velocity;
        // Vertical speed is left out, so a fall does not widen the gap. At speed 3 the target is
        // crosshairResponce + 6, unless the rest gap is wider.
        float speed = std::sqrt(v.x * v.x + v.z * v.z);
        return std::max(rest, crosshairResponce + 2 * speed);
    }
    return rest;
}

void WeaponCrosshair::Update() {
    World& world = GetWorld();
    WeaponManager* manager = weaponManager.Get();
    // Fetched before the pause check, so OnGUI has the current weapon even while time stands
    // still.
    weaponScript = manager ? manager->SelectedWeapon : Ref<WeaponScript>();
    WeaponScript* weapon = weaponScript.Get();
    if (world.time().timeScale < 0.01f) return;
    if (!dynamicCrosshair) {
        distance = defaultDistance;
    } else {
        bool pressed = world.input().GetMouseButtonDown(0);
        if (weapon && weapon->singleFire && pressed && weapon->canFire && !weapon->isReload &&
            !weapon->noBullets) {
            // A single shot opens the gap by one step at once, up to four steps.
            if (distance < crosshairResponce * 4) distance += crosshairResponce;
            crosshair = !weapon->aimed;
            // Skips the easing below, so the step shows in full this frame and closes from the
            // next.
            return;
        }
        float factor = smooth > 0 ? world.time().frameDeltaTime / smooth : 1;
        // A frame of 0.02 with smooth 0.1 covers a fifth of the remaining way. The clamp makes a
        // long frame land on the target instead of passing it.
        distance += (Target(weapon, pressed) - distance) * std::clamp(factor, 0.0f, 1.0f);
    }
    if (weapon) crosshair = !weapon->aimed;
}

bool WeaponCrosshair::Bars(int w, int h, std::array<UiRect, 4>& out) const {
    if (!crosshair || distance > h / 2 || w <= 0) return false;
    float s = w / kReferenceWidth;
    // At 1100 pixels wide s is 2, so a distance of 20 becomes 40 pixels: the left bar ends at 530
    // and the right one begins at 570.
    float d = distance * s, l = length * s, t = s * width * 0.6f;
    float W = static_cast<float>(w), H = static_cast<float>(h);
    out[0] = {(W - d) * 0.5f - l, (H - t) * 0.5f, l, t};
    out[1] = {(d + W) * 0.5f, (H - t) * 0.5f, l, t};
    out[2] = {(W - t) * 0.5f, (H - d) * 0.5f - l, t, l};
    out[3] = {(W - t) * 0.5f, (d + H) * 0.5f, t, l};
    return true;
}

void WeaponCrosshair::OnGUI() {
    World& world = GetWorld();
    // The in-room menu lies over the middle of the screen; bars drawn over it cut its lists.
    if (const r_GameUIController* hud = r_GameUIController::instance(world); hud && hud->MenuOpen())
        return;
    Gui gui(world);
    WeaponScript* weapon = weaponScript.Get();
    // The GUI colour carries over from whoever drew before: set it, never inherit it.
    gui.SetColor(weapon && weapon->inSight ? Color{1, 0, 0, 1} : Color{1, 1, 1, 1});
    std::array<UiRect, 4> bars;
    if (!Bars(world.screen().width, world.screen().height, bars)) return;
    for (const UiRect& r : bars) gui.DrawTexture(r, crosshairTexture);
}

}  // namespace vx::game
