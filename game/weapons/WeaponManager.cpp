// WeaponManager: slots, switching rules and the automatic weapon changes.
#include "WeaponManager.h"

#include "WeaponEvents.h"
#include "WeaponMatch.h"
#include "WeaponTable.h"
#include "game/common/AllowedWeapons.h"
#include "game/common/GameKeys.h"
#include "game/profile/r_PlayerWeaponHelper.h"
#include "platform/engine/World.h"
#include "platform/media/AudioSource.h"
#include "platform/net/NetworkView.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Gui.h"

namespace vx::game {

namespace {
// Keeps a player's first-person weapons in numbered slots and moves between them. Awake fills the
// slots from the template or the weapon table, hides them and takes out the one at index. Later
// changes go through SwitchTo, which moves index at once and leaves the models to the
// SwitchWeapons sequence; canSwitch is false while that runs and holds back the keys. Update
// serves the match's automatic change first, then the number keys, then the wheel, whose choice
// waits in changewep for NumberKeys in the next frame.
constexpr int kFullSet = 10;
// Where a weapon built from the table is held, from the camera: right, low, ahead.
constexpr Vector3 kHipPosition{0.2f, -0.21f, 0.36f};
constexpr std::string_view kTakeInSound = "Sounds/TakeIn";
constexpr float kSettleTime = 0.1f;   // seconds, about, for the model to settle in its place
constexpr float kSwayAmount = 0.04f;  // units
}  // namespace

void WeaponManager::Awake() {
    // A match started without the menu (offline launch, tests) still has the stored loadout.
    if (!r_PlayerWeaponHelper::instance(GetWorld()))
        GetWorld().CreateGameObject("r_PlayerWeaponHelper").AddComponent<r_PlayerWeaponHelper>();
    // Slots set by the template win; the table is used only for an empty set.
    if (allWeapons.empty() && buildFromTable) BuildFromTable();
    for (Transform* child : transform().children()) child->gameObject().SetActive(true);
    for (auto* w : gameObject().GetComponentsInChildren<WeaponScript>(true))
        availableWeapons.emplace_back(w);
    for (Transform* child : transform().children()) child->gameObject().SetActive(false);
    // A slot may name a weapon that is not a direct child, so the slots get a hiding pass of their
    // own.
    for (auto& w : allWeapons)
        if (w) w->gameObject().SetActive(false);
    // Has to follow the hiding passes, which would switch the first weapon off again. An index
    // outside the set leaves the hands empty.
    if (WeaponScript* first = Slot(index)) TakeFirstWeapon(first->gameObject());
    if (IWeaponMatch* match = Match()) match->SetPlayerWeaponManager(this);
}

void WeaponManager::BuildFromTable() {
    const WeaponTable* table = WeaponTables::Of(GetWorld()).Current(GetWorld());
    if (!table) return;
    if (!takeInAudio) takeInAudio = GetWorld().resources().LoadAudioClip(kTakeInSound, false);
    if (!GetComponent<AudioSource>()) gameObject().AddComponent<AudioSource>().playOnAwake = false;
    for (const WeaponRow& row : table->rows) {
        GameObject& go = GetWorld().CreateGameObject(row.weaponName, &transform());
        go.transform().SetLocalPosition(kHipPosition);
        go.AddComponent<AudioSource>().playOnAwake = false;
        auto& weapon = go.AddComponent<WeaponScript>();
        weapon.ApplyRow(row);
        TakeSounds(weapon, row);
        // Aiming centres the weapon and halves its drop below the camera: -0.21 becomes -0.105,
        // with the distance ahead unchanged.
        weapon.Aim.aimPosition = {0, kHipPosition.y * 0.5f, kHipPosition.z};
        // A held weapon lags a hand's breadth at most: the record's defaults (half a unit of
        // sway against a pull of a fifth of the frame) settle the model metres behind the
        // camera while walking.
        weapon.Aim.smoothTime = kSettleTime;
        weapon.SmoothMovement.maxAmount = kSwayAmount;
        weapon.firePoint = &BuildModel(go, row);
        // Rows are appended in table order, so a row's position is its slot: the first row is slot
        // 0, on key 1.
        allWeapons.emplace_back(&weapon);
    }
}

void WeaponManager::TakeSounds(WeaponScript& weapon, const WeaponRow& row) {
    Resources& resources = GetWorld().resources();
    AudioClip fire = row.fireSound.empty() ? nullptr : resources.LoadAudioClip(row.fireSound);
    AudioClip reload = row.reloadSound.empty() ? nullptr : resources.LoadAudioClip(row.reloadSound);
    // The row's sound goes into the record of each kind, so nothing here depends on GunType.
    weapon.machineGun.fireSound = weapon.ShotGun.fireSound = weapon.grenadeLauncher.fireSound =
        weapon.knife.fireSound = fire;
    weapon.machineGun.reloadSound = weapon.ShotGun.reloadSound =
        weapon.grenadeLauncher.reloadSound = reload;
    AudioClip takeIn = row.takeInSound.empty() ? nullptr : resources.LoadAudioClip(row.takeInSound);
    // An entry is added even without a sound of its own; its null clip makes PlayTakeIn fall back
    // on takeInAudio.
    takeInSounds_.emplace_back(&weapon.gameObject(), takeIn);
}

void WeaponManager::PlayTakeIn(const GameObject* next) {
    AudioClip clip = takeInAudio;
    for (auto& [weapon, own] : takeInSounds_)
        if (weapon.Get() == next && own) clip = own;
    if (auto* audio = GetComponent<AudioSource>(); audio && clip) audio->PlayOneShot(clip);
}

namespace {

Color Shade(const Color& c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}

// One primitive piece of a first-person model, in the weapon's space (muzzle along +Z).
void Piece(World& world, Transform& weapon, const char* name, MeshShape shape, Vector3 size,
           Vector3 at, const Color& color, bool alongZ = false) {
    GameObject& go = world.CreateGameObject(name, &weapon);
    go.transform().SetLocalPosition(at);
    if (alongZ) go.transform().SetLocalRotation(math::Euler(90, 0, 0));  // a tube lies along Z
    auto& r = go.AddComponent<MeshRenderer>();
    r.shape = shape;
    // The size is in the piece's own axes, before the turn: a tube along Z has its length in y, as
    // in the barrel's {0.03, barrelLength, 0.03}.
    r.size = size;
    r.color = color;
    r.castShadows = false;
}

}  // namespace

// Builds the model forward from the weapon's origin, scaled by modelSize, and returns the point at
// its front end that BuildFromTable stores as firePoint. Grenades and knives return early; the
// other kinds share the gun body below.
Transform& WeaponManager::BuildModel(GameObject& weapon, const WeaponRow& row) {
    World& world = GetWorld();
    Transform& t = weapon.transform();
    Vector3 s = row.modelSize;
    Color body = row.modelColor, dark = Shade(row.modelColor, 0.6f), steel{0.2f, 0.21f, 0.23f, 1};
    // Hand grenades and launchers share one gunType, and barrelLength tells them apart: above 0
    // the weapon goes on to the gun body.
    if (row.GunType == gunType::GRENADE_LAUNCHER && row.barrelLength <= 0) {  // a hand grenade
        Piece(world, t, "Model", MeshShape::Sphere, s, {0, 0, s.z * 0.5f}, body);
        Piece(world, t, "Fuse", MeshShape::Cylinder, {s.x * 0.3f, s.y * 0.3f, s.x * 0.3f},
              {0, s.y * 0.55f, s.z * 0.5f}, steel);
        GameObject& point = world.CreateGameObject("FirePoint", &t);
        point.transform().SetLocalPosition({0, 0, s.z + 0.05f});
        return point.transform();
    }
    if (row.GunType == gunType::KNIFE) {  // a handle, a guard and a flat blade
        Piece(world, t, "Model", MeshShape::Box, s, {0, 0, s.z * 0.5f}, body);
        Piece(world, t, "Guard", MeshShape::Box, {s.x * 1.4f, s.y * 1.6f, 0.012f}, {0, 0, s.z},
              steel);
        // For a knife barrelLength is the blade's length: with s.z 0.12 and barrelLength 0.2 the
        // blade is centred at 0.22 and ends at 0.32, where the fire point sits.
        Piece(world, t, "Blade", MeshShape::Box, {0.006f, s.y * 0.9f, row.barrelLength},
              {0, 0, s.z + row.barrelLength * 0.5f}, {0.75f, 0.77f, 0.8f, 1});
        GameObject& point = world.CreateGameObject("FirePoint", &t);
        point.transform().SetLocalPosition({0, 0, s.z + row.barrelLength});
        return point.transform();
    }
    // The receiver, a slimmer hand guard ahead of it, a grip, a sight and the barrel; a magazine
    // on machine guns, a pump on shotguns, a fat tube on launchers.
    Piece(world, t, "Model", MeshShape::Box, {s.x, s.y, s.z * 0.62f}, {0, 0, s.z * 0.31f}, body);
    // With s.z = 1 the receiver reaches from 0 to 0.62 and this guard from 0.6 to 1, so they
    // overlap a little and leave no gap.
    Piece(world, t, "Guard", MeshShape::Box, {s.x * 0.85f, s.y * 0.7f, s.z * 0.4f},
          {0, -s.y * 0.05f, s.z * 0.8f}, dark);
    // Made without Piece, which can turn a part only by 90 degrees, while the grip leans by 15.
    GameObject& grip = world.CreateGameObject("Grip", &t);
    grip.transform().SetLocalPosition({0, -s.y * 0.85f, s.z * 0.16f});
    grip.transform().SetLocalRotation(math::Euler(-15, 0, 0));
    auto& g = grip.AddComponent<MeshRenderer>();
    g.size = {s.x * 0.8f, s.y * 0.9f, s.z * 0.14f};
    g.color = dark;
    g.castShadows = false;
    Piece(world, t, "Sight", MeshShape::Box, {s.x * 0.35f, s.y * 0.2f, s.z * 0.2f},
          {0, s.y * 0.6f, s.z * 0.4f}, steel);
    if (row.GunType == gunType::MACHINE_GUN)
        Piece(world, t, "Magazine", MeshShape::Box, {s.x * 0.6f, s.y * 1.1f, s.z * 0.12f},
              {0, -s.y * 0.9f, s.z * 0.45f}, steel);
    if (row.GunType == gunType::SHOTGUN)
        Piece(world, t, "Pump", MeshShape::Cylinder,
              {s.y * 0.45f, row.barrelLength * 0.5f, s.y * 0.45f},
              {0, -s.y * 0.15f, s.z + row.barrelLength * 0.35f}, dark, true);
    if (row.GunType == gunType::GRENADE_LAUNCHER)
        Piece(world, t, "Tube", MeshShape::Cylinder, {s.y * 0.9f, s.z * 0.7f, s.y * 0.9f},
              {0, s.y * 0.1f, s.z * 0.75f}, steel, true);
    // The front end of the model so far: with s.z 0.6 and a barrel of 0.3 it moves to 0.9, and the
    // fire point lands at 0.95, level with the barrel.
    float front = s.z;
    if (row.barrelLength > 0) {
        Piece(world, t, "Barrel", MeshShape::Cylinder, {0.03f, row.barrelLength, 0.03f},
              {0, s.y * 0.2f, front + row.barrelLength * 0.5f}, steel, true);
        front += row.barrelLength;
    }
    GameObject& point = world.CreateGameObject("FirePoint", &t);
    point.transform().SetLocalPosition({0, s.y * 0.2f, front + 0.05f});
    return point.transform();
}

void WeaponManager::Start() {
    // Comes first so that another player's copy neither takes a weapon nor clears the match's
    // change flags.
    if (OnAnotherPlayersCopy()) return;
    IWeaponMatch* match = Match();
    if (match && match->GameMode() == "GunGame") ChangeWepGunGame(match->GunGameCurrentCode());
}

WeaponScript* WeaponManager::Slot(int slot) const {
    // Null stands for a number out of range as well as for an empty slot, so callers test just the
    // pointer.
    if (slot < 0 || slot >= SlotCount()) return nullptr;
    return allWeapons[slot].Get();
}

IWeaponMatch* WeaponManager::Match() const {
    // Asked several times a frame: the scene's match controller is looked up once it exists.
    if (auto* known = dynamic_cast<IWeaponMatch*>(match_.Get())) return known;
    IWeaponMatch* found = GetWorld().FindObjectOfType<IWeaponMatch>();
    // Kept as a Component, hence the cast back to the interface above. While no controller is
    // found this stays null and the next call searches again.
    match_ = dynamic_cast<Component*>(found);
    return found;
}

bool WeaponManager::IsSelectedWeaponAimed() const {
    WeaponScript* w = Slot(index);
    return w && w->aimed;
}

bool WeaponManager::autoFire() const {
    return GetWorld().prefs().GetString(keys::unprefixed::Autofire) == "True";
}

bool WeaponManager::SlotAllowed(int slot) const {
    IWeaponMatch* match = Match();
    std::string allowed = match ? match->AllowedWeapons() : "";
    // A slot needs both the room's permission and a place in the player's loadout. Without the
    // loadout helper the answer is no, which is why Awake makes one.
    if (!allowed_weapons::IsSlotAllowed(allowed, slot)) return false;
    auto& helper = r_PlayerWeaponHelper::instance(GetWorld());
    return helper && helper->ContainsGun(vocabulary::WeaponCodeForSlot(slot));
}

std::optional<gunType> WeaponManager::SlotKind(int slot) const {
    WeaponScript* w = Slot(slot);
    return w ? std::optional(w->GunType) : std::nullopt;
}

int WeaponManager::RoundsLeft() const {
    WeaponScript* w = Slot(index);
    if (!w) return 0;
    switch (w->GunType) {
        case gunType::MACHINE_GUN:
            return w->machineGun.bulletsLeft;
        case gunType::SHOTGUN:
            return w->ShotGun.bulletsLeft;
        case gunType::GRENADE_LAUNCHER:
            return w->grenadeLauncher.ammoCount;
        case gunType::KNIFE:
            // -1 marks a weapon that uses no rounds, as distinct from 0 for an empty weapon or no
            // weapon.
            return -1;
    }
    return 0;
}

int WeaponManager::RoundsPerMagazine() const {
    WeaponScript* w = Slot(index);
    if (!w) return 0;
    if (w->GunType == gunType::MACHINE_GUN) return w->machineGun.bulletsPerClip;
    if (w->GunType == gunType::SHOTGUN) return w->ShotGun.bulletsPerClip;
    return w->GunType == gunType::KNIFE ? -1 : 1;
}

bool WeaponManager::Busy() const {
    WeaponScript* w = Slot(index);
    // An empty slot counts as busy too, so a caller that gets false knows there is a weapon in
    // hand.
    return !canSwitch || !w || w->isReload;
}

void WeaponManager::TakeFirstWeapon(GameObject& next) {
    PlayTakeIn(&next);
    next.SetActive(true);
    next.SendMessage("selectWeapon");
    canSwitch = true;
}

Sequence WeaponManager::SwitchWeapons(Ref<GameObject> current, Ref<GameObject> next) {
    canSwitch = false;
    // The old weapon is told at once but stays in view until the wait is over.
    if (current && current->activeSelf()) current->SendMessage("deselectWeapon");
    co_await Wait(SwitchTime);
    PlayTakeIn(next.Get());
    // Both references are tested after the wait, as either object may be gone by then. Switching
    // off comes before switching on because ChangeToCode may pass the slot already held: current
    // and next are then one object, which has to end up active.
    if (current) current->SetActive(false);
    if (next) {
        next->SetActive(true);
        next->SendMessage("selectWeapon");
    }
    canSwitch = true;
}

void WeaponManager::SwitchTo(int slot) {
    // Read before index moves below; it is null when the present slot is empty, and the switch
    // then just takes the new weapon out.
    WeaponScript* from = Slot(index);
    WeaponScript* to = Slot(slot);
    if (!to) return;
    ReportWeaponEvent(GetWorld(), &gameObject(), "switch",
                      {{"from", from ? from->weaponName : std::string()},
                       {"to", to->weaponName},
                       {"slot", slot}});
    // Moves before the wait, so the round counts and the aim state already speak of the new weapon
    // while Busy() is true.
    index = slot;
    StartSequence(SwitchWeapons(from ? Ref<GameObject>(&from->gameObject()) : Ref<GameObject>(),
                                Ref<GameObject>(&to->gameObject())));
}

std::vector<std::string> WeaponManager::SplitFirstWeapon(const std::string& list) {
    std::vector<std::string> out;
    size_t start = 0;
    // Empty pieces are dropped: "a,,b" gives "a" and "b". The last piece sets start to size + 1,
    // which ends the loop.
    while (start <= list.size()) {
        size_t comma = list.find(',', start);
        if (comma == std::string::npos) comma = list.size();
        if (comma > start) out.push_back(list.substr(start, comma - start));
        start = comma + 1;
    }
    return out;
}

bool WeaponManager::ChangeToCode(const std::string& code) {
    // Drops a wheel choice left from the last frame, which NumberKeys would otherwise act on later
    // in this same Update.
    changewep = -1;
    index2 = index;
    // "[WEP10]" and the old "[WEP010]" both name slot 9; a set without that slot changes nothing.
    auto slot = SlotForCode(code);
    if (!slot || !Slot(*slot)) return false;
    SwitchTo(*slot);
    return true;
}

void WeaponManager::ChangeWep() {
    IWeaponMatch* match = Match();
    auto pieces = SplitFirstWeapon(match ? match->AllowedWeapons() : "");
    // The allowed string has no commas: several codes are one piece, which names no weapon.
    if (!pieces.empty()) ChangeToCode(pieces.front());
    // Cleared even when no slot changed, or Update would come back here every frame.
    if (match) match->ClearChangeWeaponAutomatically();
}

void WeaponManager::ChangeWepGunGame(const std::string& code) {
    // The result is not used: the flags below are cleared whether or not the code named a slot.
    ChangeToCode(code);
    if (IWeaponMatch* match = Match()) {
        match->ClearChangeWeaponAutomatically();
        match->ClearGunGameChanging();
    }
}

// More than a question: on another player's copy it also hides the weapons and disables this
// component. No network view, or owner 0, counts as our own player.
bool WeaponManager::OnAnotherPlayersCopy() {
    auto* view = transform().root().gameObject().GetComponent<NetworkView>();
    if (!view || view->ownerId() == 0 || view->isMine()) return false;
    // Someone else's player: its first-person weapons stay hidden and deaf to our input.
    for (Transform* child : transform().children()) child->gameObject().SetActive(false);
    SetEnabled(false);
    return true;
}

void WeaponManager::Update() {
    World& world = GetWorld();
    if (world.time().timeScale < 0.01f || OnAnotherPlayersCopy()) return;
    IWeaponMatch* match = Match();
    // Placed before the return below, so the match can still change the weapon in GunGame, where
    // the player's own switching is off.
    if (match && match->IsChangeWeaponAutomatically()) ChangeWep();
    SelectedWeapon = Slot(index);
    if (SlotCount() < 2 || (match && match->GameMode() == "GunGame")) return;
    NumberKeys();
    // NumberKeys has just used the last wheel choice. Clearing it keeps it from repeating and lets
    // ScrollUp choose again, since that takes a slot only while this is -1.
    changewep = -1;
    Input& in = world.input();
    float wheel = in.GetAxis("Mouse ScrollWheel");
    // M and N ask again in each frame they are held, but a step is taken only once canSwitch is
    // true again.
    if (wheel > 0 || in.GetKey(KeyCode::M)) ScrollUp();
    if (wheel < 0 || in.GetKey(KeyCode::N)) ScrollDown();
}

void WeaponManager::NumberKeys() {
    Input& in = GetWorld().input();
    // Slot 0 is taken without asking SlotAllowed, and ScrollUp counts on that when it wraps round
    // to it.
    if (canSwitch && (in.GetKeyDown(KeyCode::Alpha1) || changewep == 0) && index != 0) SwitchTo(0);
    for (int k = 1; k <= 8; ++k) {
        // Key 2 is k = 1 and slot 1, key 9 is slot 8; this relies on the digit key codes being
        // consecutive.
        KeyCode key = static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha1) + k);
        if (!canSwitch || !(in.GetKeyDown(key) || changewep == k)) continue;
        if (!SlotAllowed(k))
            shownowepinroom = 40;
        else if (k != index)
            SwitchTo(k);
    }
    // Key 0 stands for slot 9 and works only with a full set of ten. A refusal here shows no
    // notice, unlike in the loop above.
    if (canSwitch && (in.GetKeyDown(KeyCode::Alpha0) || changewep == 9) &&
        SlotCount() == kFullSet && SlotAllowed(9) && index != 9)
        SwitchTo(9);
}

void WeaponManager::ScrollUp() {
    index2 = index;
    // index2 walks up over refused slots: from 2, with 3 refused and 4 allowed, it moves to 3 and
    // changewep becomes 4. The test for -1 keeps the first slot found.
    for (int k = 0; k <= 8; ++k) {
        if (index2 != k) continue;
        if (SlotAllowed(k + 1) && changewep == -1)
            changewep = k + 1;
        else
            index2 = k + 1;
    }
    // Reached from slot 9, or when no higher slot is allowed; the wheel then wraps to slot 0.
    if (index2 == 9) {
        changewep = 0;
        index2 = 0;
    }
}

void WeaponManager::ScrollDown() {
    index2 = index;
    // Walks down over refused slots: from 3, with 2 refused and 1 allowed, index2 stops at 2 and
    // changewep is 1. Running it again from there gives the same choice.
    auto pass = [this] {
        for (int k = 9; k >= 1; --k) {
            if (index2 != k) continue;
            if (SlotAllowed(k - 1))
                changewep = k - 1;
            else
                index2 = k - 1;
        }
    };
    pass();
    // Reached from slot 0, or when nothing lower is allowed. Slot 9 is tried first; if it is
    // refused, the second pass walks on down from 9.
    if (index2 == 0) {
        if (SlotAllowed(9))
            changewep = 9;
        else
            index2 = 9;
    }
    pass();
}

void WeaponManager::OnGUI() {
    if (shownowepinroom <= 0) return;
    // Counts drawing calls, not seconds: from 40 in steps of 0.1 the notice lasts about 400 calls.
    shownowepinroom -= 0.1f;
    Gui gui(GetWorld());
    GuiStyle style;
    style.fontSize = 38;
    style.normalTextColor = Color::Yellow();
    style.alignment = TextAnchor::UpperCenter;
    gui.Box({0, 150, float(GetWorld().screen().width), 50}, kDisabledNotice, style);
}

}  // namespace vx::game
