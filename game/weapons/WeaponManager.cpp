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
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Gui.h"

namespace vx::game {

namespace {
constexpr int kFullSet = 10;
// Where a weapon built from the table is held, from the camera: right, low, ahead.
constexpr Vector3 kHipPosition{0.22f, -0.2f, 0.3f};
constexpr std::string_view kTakeInSound = "Sounds/TakeIn";
}  // namespace

void WeaponManager::Awake() {
    // A match started without the menu (offline launch, tests) still has the stored loadout.
    if (!r_PlayerWeaponHelper::instance(GetWorld()))
        GetWorld().CreateGameObject("r_PlayerWeaponHelper").AddComponent<r_PlayerWeaponHelper>();
    if (allWeapons.empty() && buildFromTable) BuildFromTable();
    for (Transform* child : transform().children()) child->gameObject().SetActive(true);
    for (auto* w : gameObject().GetComponentsInChildren<WeaponScript>(true))
        availableWeapons.emplace_back(w);
    for (Transform* child : transform().children()) child->gameObject().SetActive(false);
    for (auto& w : allWeapons)
        if (w) w->gameObject().SetActive(false);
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
        weapon.Aim.aimPosition = {0, kHipPosition.y * 0.5f, kHipPosition.z};
        weapon.firePoint = &BuildModel(go, row);
        allWeapons.emplace_back(&weapon);
    }
}

void WeaponManager::TakeSounds(WeaponScript& weapon, const WeaponRow& row) {
    Resources& resources = GetWorld().resources();
    AudioClip fire = row.fireSound.empty() ? nullptr : resources.LoadAudioClip(row.fireSound);
    AudioClip reload = row.reloadSound.empty() ? nullptr : resources.LoadAudioClip(row.reloadSound);
    weapon.machineGun.fireSound = weapon.ShotGun.fireSound = weapon.grenadeLauncher.fireSound =
        weapon.knife.fireSound = fire;
    weapon.machineGun.reloadSound = weapon.ShotGun.reloadSound =
        weapon.grenadeLauncher.reloadSound = reload;
    AudioClip takeIn = row.takeInSound.empty() ? nullptr : resources.LoadAudioClip(row.takeInSound);
    takeInSounds_.emplace_back(&weapon.gameObject(), takeIn);
}

void WeaponManager::PlayTakeIn(const GameObject* next) {
    AudioClip clip = takeInAudio;
    for (auto& [weapon, own] : takeInSounds_)
        if (weapon.Get() == next && own) clip = own;
    if (auto* audio = GetComponent<AudioSource>(); audio && clip) audio->PlayOneShot(clip);
}

Transform& WeaponManager::BuildModel(GameObject& weapon, const WeaponRow& row) {
    World& world = GetWorld();
    GameObject& body = world.CreateGameObject("Model", &weapon.transform());
    auto& box = body.AddComponent<MeshRenderer>();
    box.size = row.modelSize;
    box.center = {0, 0, row.modelSize.z * 0.5f};
    box.color = row.modelColor;
    box.castShadows = false;
    float front = row.modelSize.z;
    if (row.barrelLength > 0) {
        GameObject& barrel = world.CreateGameObject("Barrel", &weapon.transform());
        barrel.transform().SetLocalPosition(
            {0, row.modelSize.y * 0.2f, front + row.barrelLength * 0.5f});
        barrel.transform().SetLocalRotation(math::Euler(90, 0, 0));
        auto& tube = barrel.AddComponent<MeshRenderer>();
        tube.shape = MeshShape::Cylinder;
        tube.size = {0.035f, row.barrelLength, 0.035f};
        tube.color = {row.modelColor.r * 0.6f, row.modelColor.g * 0.6f, row.modelColor.b * 0.6f, 1};
        tube.castShadows = false;
        front += row.barrelLength;
    }
    GameObject& point = world.CreateGameObject("FirePoint", &weapon.transform());
    point.transform().SetLocalPosition({0, row.modelSize.y * 0.2f, front + 0.05f});
    return point.transform();
}

void WeaponManager::Start() {
    IWeaponMatch* match = Match();
    if (match && match->GameMode() == "GunGame") ChangeWepGunGame(match->GunGameCurrentCode());
}

WeaponScript* WeaponManager::Slot(int slot) const {
    if (slot < 0 || slot >= SlotCount()) return nullptr;
    return allWeapons[slot].Get();
}

IWeaponMatch* WeaponManager::Match() const {
    // Asked several times a frame: the scene's match controller is looked up once it exists.
    if (auto* known = dynamic_cast<IWeaponMatch*>(match_.Get())) return known;
    IWeaponMatch* found = GetWorld().FindObjectOfType<IWeaponMatch>();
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
    if (current && current->activeSelf()) current->SendMessage("deselectWeapon");
    co_await Wait(SwitchTime);
    PlayTakeIn(next.Get());
    if (current) current->SetActive(false);
    if (next) {
        next->SetActive(true);
        next->SendMessage("selectWeapon");
    }
    canSwitch = true;
}

void WeaponManager::SwitchTo(int slot) {
    WeaponScript* from = Slot(index);
    WeaponScript* to = Slot(slot);
    if (!to) return;
    ReportWeaponEvent(GetWorld(), &gameObject(), "switch",
                      {{"from", from ? from->weaponName : std::string()},
                       {"to", to->weaponName},
                       {"slot", slot}});
    index = slot;
    StartSequence(SwitchWeapons(from ? Ref<GameObject>(&from->gameObject()) : Ref<GameObject>(),
                                Ref<GameObject>(&to->gameObject())));
}

std::vector<std::string> WeaponManager::SplitFirstWeapon(const std::string& list) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= list.size()) {
        size_t comma = list.find(',', start);
        if (comma == std::string::npos) comma = list.size();
        if (comma > start) out.push_back(list.substr(start, comma - start));
        start = comma + 1;
    }
    return out;
}

bool WeaponManager::ChangeToCode(const std::string& code) {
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
    if (match) match->ClearChangeWeaponAutomatically();
}

void WeaponManager::ChangeWepGunGame(const std::string& code) {
    ChangeToCode(code);
    if (IWeaponMatch* match = Match()) {
        match->ClearChangeWeaponAutomatically();
        match->ClearGunGameChanging();
    }
}

void WeaponManager::Update() {
    World& world = GetWorld();
    if (world.time().timeScale < 0.01f) return;
    IWeaponMatch* match = Match();
    if (match && match->IsChangeWeaponAutomatically()) ChangeWep();
    SelectedWeapon = Slot(index);
    if (SlotCount() < 2 || (match && match->GameMode() == "GunGame")) return;
    NumberKeys();
    changewep = -1;
    Input& in = world.input();
    float wheel = in.GetAxis("Mouse ScrollWheel");
    if (wheel > 0 || in.GetKey(KeyCode::M)) ScrollUp();
    if (wheel < 0 || in.GetKey(KeyCode::N)) ScrollDown();
}

void WeaponManager::NumberKeys() {
    Input& in = GetWorld().input();
    if (canSwitch && (in.GetKeyDown(KeyCode::Alpha1) || changewep == 0) && index != 0) SwitchTo(0);
    for (int k = 1; k <= 8; ++k) {
        KeyCode key = static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha1) + k);
        if (!canSwitch || !(in.GetKeyDown(key) || changewep == k)) continue;
        if (!SlotAllowed(k))
            shownowepinroom = 40;
        else if (k != index)
            SwitchTo(k);
    }
    if (canSwitch && (in.GetKeyDown(KeyCode::Alpha0) || changewep == 9) &&
        SlotCount() == kFullSet && SlotAllowed(9) && index != 9)
        SwitchTo(9);
}

void WeaponManager::ScrollUp() {
    index2 = index;
    for (int k = 0; k <= 8; ++k) {
        if (index2 != k) continue;
        if (SlotAllowed(k + 1) && changewep == -1)
            changewep = k + 1;
        else
            index2 = k + 1;
    }
    if (index2 == 9) {
        changewep = 0;
        index2 = 0;
    }
}

void WeaponManager::ScrollDown() {
    index2 = index;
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
    shownowepinroom -= 0.1f;
    Gui gui(GetWorld());
    GuiStyle style;
    style.fontSize = 38;
    style.normalTextColor = Color::Yellow();
    style.alignment = TextAnchor::UpperCenter;
    gui.Box({0, 150, float(GetWorld().screen().width), 50}, kDisabledNotice, style);
}

}  // namespace vx::game
