// MapBuilder: each piece is a collider and a renderer of the same shape on one object.
#include "MapBuilder.h"

#include <cmath>

namespace mapgen {

namespace {
// Collects a map as a JSON tree of named objects with components, which Finish wraps with the
// settings and returns. Group opens a top-level object, and most pieces go into the one opened
// last; the sun, the room camera and what Finish adds stay at the top level. Solid builds the
// object behind the shapes, and Decor, LooseBox and ShieldWall then change its component list.
// TeamBase also notes the path of each spawn point for Finish to hand to the game's menu
// component, so the bases have to be placed before Finish.
constexpr float kStep = 0.25f;       // rise of one stair step, under the controller's step offset
constexpr float kTread = 0.35f;      // depth of one stair step
constexpr float kPi = 3.14159265f;
const Look kShieldLook{"plain", "#FF0000"};  // the flash colour; the wall itself shows none

// Keeps three decimals, so the tiny remainders sin and cos leave at right angles become zero in
// the map.
float Round(float v) {
    return std::round(v * 1000.0f) / 1000.0f;
}
Json Vec(V3 v) {
    return Json::array({Round(v[0]), Round(v[1]), Round(v[2])});
}
// The level unit vector for a heading in degrees: 0 looks along +z and 90 along +x.
V3 Forward(float yaw) {
    float r = yaw * kPi / 180.0f;
    return {std::sin(r), 0, std::cos(r)};
}
V3 Add(V3 a, V3 b, float s = 1) {
    return {a[0] + b[0] * s, a[1] + b[1] * s, a[2] + b[2] * s};
}
// GunGame's weapons, one step per kill: the knife comes last, so the winning kill is made with it.
// The final entry is only ever handed out to the winner (the limit is the list's length - 1).
Json GunGameProgression() {
    return Json::array({"[WEP07]", "[WEP04]", "[WEP02]", "[WEP01]", "[WEP03]", "[WEP05]",
                        "[WEP09]", "[WEP06]", "[WEP10]", "[WEP08]", "[WEP08]"});
}
}  // namespace

MapBuilder::MapBuilder(std::string name, float sizeX, float sizeZ)
    : name_(std::move(name)), sizeX_(sizeX), sizeZ_(sizeZ) {}

// Keeps the group's index, not a reference, because a later push_back may move the objects. The
// index stays right because this file only appends to objects_. Using a name again opens a second
// object with that name.
void MapBuilder::Group(const std::string& name) {
    objects_.push_back({{"name", name}, {"children", Json::array()}});
    group_ = static_cast<int>(objects_.size()) - 1;
}

// Use the reference at once: the next object added to objects_ may leave it dangling.
Json& MapBuilder::Current() {
    if (group_ < 0) return objects_;
    return objects_[static_cast<size_t>(group_)]["children"];
}

// The component order is fixed: 0 is the Shape, 1 the collider, 2 the renderer. Decor removes
// entry 1 and ShieldWall edits entry 2 by number, so new components belong at the end.
Json MapBuilder::Solid(const std::string& name, V3 centre, V3 size, const char* shape, Look look,
                       float yaw) const {
    Json o = {{"name", name}, {"position", Vec(centre)}};
    // An object without a rotation entry is unturned, so a yaw of 0 is left out.
    if (yaw != 0) o["rotation"] = Vec({0, yaw, 0});
    // One Shape; the collider, the renderer and the navigation mesh all read it.
    o["components"] = Json::array(
        {{{"type", "Shape"}, {"kind", shape}, {"size", Vec(size)}},
         {{"type", std::string(shape) == "box" ? "BoxCollider" : "MeshCollider"}},
         {{"type", "MeshRenderer"}, {"color", look.color}, {"material", look.material}}});
    return o;
}

void MapBuilder::Box(const std::string& name, V3 centre, V3 size, Look look, float yaw) {
    Current().push_back(Solid(name, centre, size, "box", look, yaw));
}

void MapBuilder::LooseBox(const std::string& name, V3 centre, float size, Look look, float mass) {
    Json o = Solid(name, centre, {size, size, size}, "box", look, 0);
    o["components"].push_back({{"type", "Rigidbody"}, {"mass", mass}});
    Current().push_back(o);
}

void MapBuilder::Ramp(const std::string& name, V3 bottom, float width, float rise, float run,
                      Look look, float yaw) {
    // `bottom` is the middle of the foot, while Solid wants the centre, so this goes half the run
    // forward and half the rise up. From (0, 0, 0) with run 6, rise 2 and yaw 90 the centre is (3,
    // 1, 0).
    V3 centre = Add(bottom, Forward(yaw), run * 0.5f);
    centre[1] += rise * 0.5f;
    Current().push_back(Solid(name, centre, {width, rise, run}, "ramp", look, yaw));
}

void MapBuilder::Stairs(const std::string& name, V3 bottom, float width, float rise, Look look,
                        float yaw) {
    // Rounds up so that the last step reaches the full rise. Taking off 0.01 keeps a small float
    // error from adding a step: a rise of 1 gives 4 steps, and 1.1 gives 5.
    int steps = static_cast<int>(std::ceil(rise / kStep - 0.01f));
    Json group = {{"name", name}, {"position", Vec(bottom)}, {"children", Json::array()}};
    // The turn sits on the group, so the steps are laid out along its own z axis and need no yaw.
    if (yaw != 0) group["rotation"] = Vec({0, yaw, 0});
    for (int i = 1; i <= steps; ++i) {
        // Each step is a block from the foot up to its own top, so there are no gaps beneath. With
        // a rise of 1.1 the tops are at 0.25, 0.5, 0.75, 1 and 1.1, the min cutting the last one
        // down from 1.25.
        float h = std::min(rise, kStep * static_cast<float>(i));
        V3 c = {0, h * 0.5f, kTread * (static_cast<float>(i) - 0.5f)};
        group["children"].push_back(
            Solid("Step" + std::to_string(i), c, {width, h, kTread}, "box", look, 0));
    }
    Current().push_back(group);
}

void MapBuilder::Decor(const std::string& name, V3 centre, V3 size, Look look) {
    Json o = Solid(name, centre, size, "box", look, 0);
    o["components"].erase(1);  // no collider
    Current().push_back(o);
}

void MapBuilder::Cylinder(const std::string& name, V3 centre, float diameter, float height,
                          Look look) {
    Current().push_back(Solid(name, centre, {diameter, height, diameter}, "cylinder", look, 0));
}

void MapBuilder::Ground(Look floor, Look walls, float wallHeight) {
    Group("Ground");
    // One unit thick with its centre at -0.5, so the walking surface lies at y = 0, the height the
    // walls and shields stand on.
    Box("Floor", {0, -0.5f, 0}, {sizeX_, 1, sizeZ_}, floor);
    float hx = sizeX_ * 0.5f, hz = sizeZ_ * 0.5f, y = wallHeight * 0.5f;
    // The walls stand just outside the floor, half their thickness beyond its edge. This pair is 2
    // longer than the floor to close the corners: a floor 40 wide gets walls 42 long, covering the
    // ends of the east and west walls.
    Box("WallNorth", {0, y, hz + 0.5f}, {sizeX_ + 2, wallHeight, 1}, walls);
    Box("WallSouth", {0, y, -hz - 0.5f}, {sizeX_ + 2, wallHeight, 1}, walls);
    Box("WallEast", {hx + 0.5f, y, 0}, {1, wallHeight, sizeZ_}, walls);
    Box("WallWest", {-hx - 0.5f, y, 0}, {1, wallHeight, sizeZ_}, walls);
}

// `team` counts from 1 and Finish reads three lists, so 1 to 3 are the valid values. `centre` is
// the middle of the front spawn row, and `yaw` is the way players face when they appear.
void MapBuilder::TeamBase(int team, V3 centre, float yaw) {
    std::string base = "Team" + std::to_string(team);
    Group(base + "Base");
    V3 fwd = Forward(yaw), side = Forward(yaw + 90);
    for (int i = 0; i < 8; ++i) {
        // Two rows of four, 3 apart: i % 4 gives -4.5, -1.5, 1.5 and 4.5 across, and i from 4 on
        // stands 3 further back. Spawn6 (i = 5) is at -1.5 in the back row.
        float across = (static_cast<float>(i % 4) - 1.5f) * 3.0f;
        float back = i < 4 ? 0.0f : -3.0f;
        V3 p = Add(Add(centre, side, across), fwd, back);
        std::string name = "Spawn" + std::to_string(i + 1);
        Current().push_back(
            {{"name", name}, {"position", Vec(p)}, {"rotation", Vec({0, yaw, 0})}});
        // The path must match the group and object names given above, since it is how the menu
        // component refers to the point.
        spawnPaths_[static_cast<size_t>(team - 1)].push_back(base + "Base/" + name);
    }
    // Spawn protection: a wall in front with a gap behind a second wall, so nobody is shot the
    // moment they land and nobody is shut in where a mode lets no one pass. The corners are
    // closed: a pocket between walls traps a body.
    const std::string teamName = "Team_" + std::to_string(team);
    V3 front = Add(centre, fwd, 4.0f);
    for (int s = -1; s <= 1; s += 2) {
        // Each wall covers 2.0 to 7.9 from the middle, leaving an opening 4 wide. The 3-wide wall
        // placed 2.5 further out stands before it, and players leave round its ends.
        V3 c = Add(front, side, static_cast<float>(s) * 4.95f);
        // Half of the height 3, so the wall stands on y = 0 whatever height `centre` has.
        c[1] = 1.5f;
        ShieldWall("ShieldWall" + std::string(s < 0 ? "L" : "R"), c, {5.9f, 3, 0.6f}, teamName,
                   yaw);
    }
    V3 mid = Add(front, fwd, 2.5f);
    mid[1] = 1.5f;
    ShieldWall("ShieldWallFront", mid, {3, 3, 0.6f}, teamName, yaw);
    for (int s = -1; s <= 1; s += 2) {
        // Each side wall covers 7.3 to 7.9 across and runs from -5.5 to 4.3 along the facing
        // direction. The front walls end at the same 7.9 and 4.3, which closes the corners; change
        // these numbers together.
        V3 c = Add(Add(centre, side, static_cast<float>(s) * 7.6f), fwd, -0.6f);
        c[1] = 1.5f;
        ShieldWall("ShieldSide" + std::string(s < 0 ? "L" : "R"), c, {0.6f, 3, 9.8f}, teamName,
                   yaw);
    }
}

void MapBuilder::ShieldWall(const std::string& name, V3 centre, V3 size, const std::string& team,
                            float yaw) {
    // Unseen until shot: the wall's own component keeps the renderer's colour at alpha 0 and
    // flashes it on a hit. Who walks through is the players' network controllers' choice.
    Json o = Solid(name, centre, size, "box", kShieldLook, yaw);
    // Do not use this reference after the push_back below, which may move the components.
    Json& renderer = o["components"][2];
    renderer["color"] = "#FF000000";
    renderer["castShadows"] = false;
    o["components"].push_back({{"type", "SpawnProtection"}, {"Team", team}});
    Current().push_back(o);
}

// Each call opens its own "WaveSpawns" object and leaves it current, so call Group before adding
// other pieces. waveCount_ runs on across calls and keeps the spawn names distinct.
void MapBuilder::WaveSpawn(V3 position) {
    Group("WaveSpawns");
    objects_[static_cast<size_t>(group_)]["children"].push_back(
        {{"name", "WaveSpawn" + std::to_string(++waveCount_)},
         {"tag", "waveSpawn"},
         {"position", Vec(position)}});
}

void MapBuilder::PointLight(const std::string& name, V3 position, const char* color, float range,
                            float intensity) {
    Current().push_back({{"name", name},
                         {"position", Vec(position)},
                         {"components",
                          {{{"type", "Light"},
                            {"lightType", "Point"},
                            {"color", color},
                            {"range", range},
                            {"intensity", intensity}}}}});
}

void MapBuilder::Sun(V3 euler, const char* color, float intensity) {
    objects_.push_back({{"name", "Sun"},
                        {"rotation", Vec(euler)},
                        {"components",
                         {{{"type", "Light"},
                           {"lightType", "Directional"},
                           {"color", color},
                           {"intensity", intensity},
                           {"shadows", true}}}}});
}

// Finish names this object as the menu's roomCamera, so the name has to stay the same in both
// places.
void MapBuilder::RoomCamera(V3 position, V3 euler) {
    objects_.push_back({{"name", "RoomCamera"},
                        {"tag", "MainCamera"},
                        {"position", Vec(position)},
                        {"rotation", Vec(euler)},
                        {"components", {{{"type", "Camera"}, {"fieldOfView", 60}}}}});
}

// Call this last and once: it appends to objects_, so a second call would add the music, network
// and interface objects again.
Json MapBuilder::Finish(const char* sky, const char* ambient, const char* fog) {
    for (const char* music : {"MusicTdmDm", "MusicZombieMode"})
        objects_.push_back(
            {{"name", music},
             {"components",
              {{{"type", "AudioSource"}, {"loop", true}, {"playOnAwake", true}, {"volume", 0.4}}}}});
    // Must run before the lists are copied into the menu component below. A map with its own base
    // for team 3 keeps those points.
    auto& zombies = spawnPaths_[2];
    if (zombies.empty()) zombies = spawnPaths_[1];  // zombies come from team 2's side
    auto team = [&](size_t i) { return Json{{"spawnPoints", spawnPaths_[i]}}; };
    objects_.push_back({{"name", "Network"},
                        {"tag", "Network"},
                        {"components",
                         {{{"type", "NetworkView"}, {"viewID", 1}},
                          {{"type", "RoomMultiplayerMenu"},
                           {"team_1", team(0)},
                           {"team_2", team(1)},
                           {"team_3", team(2)},
                           {"roomCamera", "RoomCamera"},
                           {"audioTdmDm", "MusicTdmDm"},
                           {"audioZombieMode", "MusicZombieMode"}},
                          {{"type", "WhoKilledWho"}},
                          {{"type", "r_GunGameController"}, {"m_Guns", GunGameProgression()}}}}});
    objects_.push_back({{"name", "GameUI"}, {"template", "Hud/GameUI"}});
    // The agent's radius and height equal those of the characters' controller, and its climb of
    // 0.3 is above the 0.25 stair step, so stairs stay walkable for it. Keep them in line when
    // either changes.
    return {{"name", name_},
            {"settings",
             {{"fixedDeltaTime", 0.02},
              {"navigation",
               {{"agentRadius", 0.4}, {"agentHeight", 1.8}, {"agentClimb", 0.3},
                {"agentSlope", 40}, {"cellSize", 0.25}}},
              {"look", {{"sky", sky}, {"ambient", ambient}, {"fog", fog}}}}},
            {"objects", objects_}};
}

}  // namespace mapgen
