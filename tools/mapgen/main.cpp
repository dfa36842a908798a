// mapgen: writes the map scenes Royale, Dockyard and Outpost and the character templates.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "Characters.h"
#include "MapBuilder.h"

using namespace mapgen;

namespace {

// Surfaces: the renderer's pattern and a base colour.
const Look kGrass{"grass", "#5E8C4A"};
// Look holds bare char pointers, so the strings must outlive it; literals last for the whole run.
const Look kTiles{"tiles", "#B9B2A3"};
const Look kBrick{"brick", "#8C4B3A"};
const Look kConcrete{"concrete", "#9A9C9E"};
const Look kPlanks{"planks", "#A9834F"};
const Look kStone{"stone", "#8F8A80"};
const Look kMetalRed{"metal", "#A33A2B"};
const Look kMetalBlue{"metal", "#2F5D8A"};
const Look kMetalGreen{"metal", "#3F7A4A"};
const Look kMetalOrange{"metal", "#C7772E"};
const Look kSteel{"metal", "#5A646E"};
const Look kAsphalt{"concrete", "#6A6C6E"};
const Look kWater{"water", "#2E5E7E"};
const Look kSand{"sand", "#C9B07A"};
const Look kSandbag{"sandbag", "#B59E6E"};
const Look kRock{"stone", "#8A7A66"};
const Look kAdobe{"concrete", "#C2A27C"};

// A crate, or a stack of two: wide enough that its top is part of the walkable area, since a
// jump reaches it.
void Crate(MapBuilder& m, const std::string& name, float x, float z, int stack = 1) {
    // Crates in a stack are larger, so two of them reach 3.6 m. LoosePile takes this same size as
    // `big`, so a change here must be carried to its callers.
    float size = stack > 1 ? 1.8f : 1.2f;
    for (int i = 0; i < stack; ++i)
        m.Box(name + (i ? "Top" : ""), {x, size * 0.5f + size * static_cast<float>(i), z},
              {size, size, size}, kPlanks);
}

// Four small crates beside a crate of `big` metres at (x, z), on its side `side` (-1: -X,
// 1: +X): three in a row and one on top, for shots to knock about and grenades to scatter.
void LoosePile(MapBuilder& m, const std::string& name, float x, float z, float side, float big) {
    constexpr float kSize = 0.6f, kGap = 0.05f;
    // Half of both widths would set the pile flush against the big crate; 0.15 m more keeps them
    // apart. With x = -20, side = -1 and big = 1.2 this gives -20 - 0.9 - 0.15 = -21.05.
    float px = x + side * (big + kSize) * 0.5f + side * 0.15f;
    for (int i = 0; i < 3; ++i)
        m.LooseBox(name + std::to_string(i + 1),
                   {px, kSize * 0.5f, z + (kSize + kGap) * float(i - 1)}, kSize, kPlanks, 12);
    // The centre height of 0.95 puts the underside at 0.65, 5 cm above the row's tops, so the
    // bodies do not start in contact. The offset of -0.325 is halfway between the first two
    // crates, so this one straddles both.
    m.LooseBox(name + "Top", {px, kSize * 1.5f + kGap, z - (kSize + kGap) * 0.5f}, kSize, kPlanks,
               12);
}

// Cover and bastions are mirrored through the origin: Crate2 at (-18, 10) answers Crate4 at (18,
// -10). Move both of a pair to keep the two bases equal. The pavilion's stairs, ramp and lower
// crates do not follow this.
Json Royale() {
    MapBuilder m("Royale", 90, 70);
    m.Ground(kGrass, kBrick, 8);
    m.Box("Plaza", {0, 0.02f, 0}, {44, 0.04f, 34}, kTiles);
    m.Sun({50, -30, 0}, "#FFF2D9", 1.0f);
    m.TeamBase(1, {-36, 0, 0}, 90);
    m.TeamBase(2, {36, 0, 0}, -90);

    m.Group("Pavilion");  // the second level in the middle: stairs north, a ramp south
    for (int sx = -1; sx <= 1; sx += 2)
        for (int sz = -1; sz <= 1; sz += 2)
            m.Box("Pillar" + std::to_string((sx + 1) + (sz + 1) / 2), {6.0f * sx, 1.75f, 4.0f * sz},
                  {1, 3.5f, 1}, kStone);
    // The underside at 3.5 rests on the pillars and the top is at 3.8, the rise given to the
    // stairs and the ramp. A new deck height must reach all of them and the rails.
    m.Box("Deck", {0, 3.65f, 0}, {14, 0.3f, 10}, kPlanks);
    m.Box("RailEast", {6.8f, 4.3f, 0}, {0.3f, 1, 10}, kStone);
    m.Box("RailWest", {-6.8f, 4.3f, 0}, {0.3f, 1, 10}, kStone);
    // The north and south rails cover half a side each, to leave a way in. This one spans x from
    // -0.5 to 6.5, clear of the stairs at -4.25 to -1.75; the south one stops at 0.5, clear of the
    // ramp, which begins at 1.5.
    m.Box("RailNorth", {3, 4.3f, 4.85f}, {7, 1, 0.3f}, kStone);
    m.Box("RailSouth", {-3, 4.3f, -4.85f}, {7, 1, 0.3f}, kStone);
    m.Stairs("Stairs", {-3, 0, 10.6f}, 2.5f, 3.8f, kStone, 180);
    m.Ramp("Ramp", {3, 0, -13}, 3, 3.8f, 8, kPlanks);
    Crate(m, "CrateUnder1", -2, 1.5f);
    Crate(m, "CrateUnder2", 2.5f, -1, 1);
    m.PointLight("Lamp", {0, 3.2f, 0}, "#FFD28A", 12, 1.2f);

    m.Group("Bastions");  // raised corners with long sight lines down the lanes
    m.Box("BastionNW", {-16, 1.25f, 24}, {8, 2.5f, 5}, kBrick);
    // Yaw -90 turns the climb from +Z to -X: from x = -6 a run of 6 ends at -12, the bastion's
    // east face.
    m.Ramp("RampNW", {-6, 0, 24}, 2.5f, 2.5f, 6, kPlanks, -90);
    m.Box("CrateNWTop", {-18, 3.1f, 24}, {1.2f, 1.2f, 1.2f}, kPlanks);
    m.Box("BastionSE", {16, 1.25f, -24}, {8, 2.5f, 5}, kBrick);
    m.Ramp("RampSE", {6, 0, -24}, 2.5f, 2.5f, 6, kPlanks, 90);
    m.Box("CrateSETop", {18, 3.1f, -24}, {1.2f, 1.2f, 1.2f}, kPlanks);

    m.Group("Cover");
    Crate(m, "Crate1", -20, -8);
    Crate(m, "Crate2", -18, 10, 2);
    Crate(m, "Crate3", 20, 8);
    Crate(m, "Crate4", 18, -10, 2);
    Crate(m, "Crate5", -10, -20);
    Crate(m, "Crate6", 10, 20);
    LoosePile(m, "LooseCrateW", -20, -8, -1, 1.2f);
    LoosePile(m, "LooseCrateE", 20, 8, 1, 1.2f);
    m.Box("LowWallWest", {-24, 0.6f, 0}, {0.6f, 1.2f, 6}, kStone);
    m.Box("LowWallEast", {24, 0.6f, 0}, {0.6f, 1.2f, 6}, kStone);
    m.Box("LowWallN", {-6, 0.6f, 22}, {6, 1.2f, 0.6f}, kStone);
    m.Box("LowWallS", {6, 0.6f, -22}, {6, 1.2f, 0.6f}, kStone);
    m.Cylinder("FountainNE", {10, 0.5f, 13}, 4, 1, kStone);
    m.Cylinder("FountainSW", {-10, 0.5f, -13}, 4, 1, kStone);
    m.PointLight("LampNE", {10, 3, 13}, "#FFD28A", 10, 0.8f);
    m.PointLight("LampSW", {-10, 3, -13}, "#FFD28A", 10, 0.8f);

    for (float x : {-42.0f, -20.0f, 20.0f, 42.0f})
        for (float z : {-31.0f, 31.0f}) m.WaveSpawn({x, 0, z});
    m.RoomCamera({0, 58, -48}, {52, 0, 0});
    return m.Finish("#8FBCE6", "#4A4F5A", "#C8D4DE");
}

void Container(MapBuilder& m, const std::string& name, float x, float y, float z, Look look,
               float yaw = 0) {
    // `y` is the height of the underside, so half of 2.6 is added to get the centre. A yaw of 90
    // lays the 6 m length along Z.
    m.Box(name, {x, y + 1.3f, z}, {6, 2.6f, 2.4f}, look, yaw);
}

Json Dockyard() {
    MapBuilder m("Dockyard", 100, 60);
    m.Ground(kAsphalt, kSteel, 8);
    m.Sun({40, 60, 0}, "#E6ECF2", 0.9f);
    m.TeamBase(1, {-42, 0, 0}, 90);
    m.TeamBase(2, {42, 0, 0}, -90);

    m.Group("Shed");  // close quarters in the middle, doors east and west
    m.Box("WallN", {0, 1.5f, 4}, {10, 3, 0.4f}, kBrick);
    m.Box("WallS", {0, 1.5f, -4}, {10, 3, 0.4f}, kBrick);
    for (int s = -1; s <= 1; s += 2) {
        // Two pieces make each side wall: 2.625 plus or minus 1.375 covers 1.25 to 4, which leaves
        // a door 2.5 m wide around z = 0.
        m.Box("WallW" + std::to_string(s + 1), {-5, 1.5f, 2.625f * s}, {0.4f, 3, 2.75f}, kBrick);
        m.Box("WallE" + std::to_string(s + 1), {5, 1.5f, 2.625f * s}, {0.4f, 3, 2.75f}, kBrick);
    }
    Crate(m, "ShedCrate1", -2, 1.5f, 2);
    Crate(m, "ShedCrate2", 2, -1.5f);
    m.PointLight("ShedLamp", {0, 2.6f, 0}, "#FFE0A0", 9, 1.0f);

    // Two container stacks with a catwalk between their tops: the second level.
    for (int s = -1; s <= 1; s += 2) {
        float z = 14.0f * s;
        std::string side = s < 0 ? "South" : "North";
        // Both passes reuse the same piece names, and the group tells the two stacks apart.
        m.Group("Stack" + side);
        Container(m, "ContainerW", -8, 0, z, s < 0 ? kMetalRed : kMetalBlue);
        Container(m, "ContainerE", 8, 0, z, s < 0 ? kMetalGreen : kMetalOrange);
        // The catwalk fills the gap between the containers' inner ends at x = -5 and 5, and its
        // top at 2.6 is level with their roofs, so the crossing has no step.
        m.Box("Catwalk", {0, 2.5f, z}, {10, 0.2f, 2}, kSteel);
        m.Box("RailOut", {0, 3.1f, z + 1.0f * s}, {10, 0.9f, 0.1f}, kSteel);
        // The ways up swap ends between the stacks, so each base has one stairs and one ramp on
        // its side. The ramp's foot is its run away from the container: 17 - 6 = 11, the outer
        // end.
        if (s > 0) {
            m.Stairs("Stairs", {-14.85f, 0, z}, 2, 2.6f, kSteel, 90);
            m.Ramp("Ramp", {17, 0, z}, 2.4f, 2.6f, 6, kPlanks, -90);
        } else {
            m.Stairs("Stairs", {14.85f, 0, z}, 2, 2.6f, kSteel, -90);
            m.Ramp("Ramp", {-17, 0, z}, 2.4f, 2.6f, 6, kPlanks, 90);
        }
    }

    m.Group("Yard");  // loose containers and crates along the open lanes
    Container(m, "Loose1", -26, 0, -18, kMetalBlue, 90);
    Container(m, "Loose2", 26, 0, 18, kMetalRed, 90);
    Container(m, "Loose3", -24, 0, 20, kMetalGreen);
    Container(m, "Loose4", 24, 0, -20, kMetalOrange);
    Crate(m, "Crate1", -14, 4, 2);
    Crate(m, "Crate2", 14, -4, 2);
    Crate(m, "Crate3", -30, 6);
    Crate(m, "Crate4", 30, -6);
    LoosePile(m, "LooseCrateW", -30, 6, 1, 1.2f);
    LoosePile(m, "LooseCrateE", 30, -6, -1, 1.2f);
    Crate(m, "Crate5", 0, 24);
    Crate(m, "Crate6", 0, -24);
    m.Box("Bollards", {-12, 0.5f, -24}, {3, 1, 1}, kConcrete);
    m.Box("Bollards2", {12, 0.5f, 24}, {3, 1, 1}, kConcrete);
    // Adding 30 keeps the minus sign out of the names: PoleLamp0, PoleLamp30 and PoleLamp60.
    for (float x : {-30.0f, 0.0f, 30.0f})
        m.PointLight("PoleLamp" + std::to_string(static_cast<int>(x + 30)), {x, 5, 0}, "#FFD9A0",
                     14, 0.7f);

    m.Group("Harbour");
    m.Decor("Sea", {0, -0.6f, -60}, {220, 0.2f, 58}, kWater);
    m.Decor("QuayEdge", {0, 0.05f, -31.5f}, {102, 0.1f, 2}, kConcrete);

    for (float x : {-45.0f, -15.0f, 15.0f, 45.0f})
        for (float z : {-27.0f, 27.0f}) m.WaveSpawn({x, 0, z});
    m.RoomCamera({0, 60, -44}, {55, 0, 0});
    return m.Finish("#A9BCCB", "#50565E", "#B5C0C8");
}

Json Outpost() {
    MapBuilder m("Outpost", 80, 80);
    m.Ground(kSand, kAdobe, 8);
    m.Sun({55, 20, 0}, "#FFE9C4", 1.1f);
    m.TeamBase(1, {0, 0, -32}, 0);
    m.TeamBase(2, {0, 0, 32}, 180);

    m.Group("Bunker");  // doors north and south, a roof reached by stairs and a ramp
    for (int s = -1; s <= 1; s += 2) {
        std::string n = s < 0 ? "S" : "N";
        m.Box("Wall" + n + "W", {-3.125f, 1.5f, 5.0f * s}, {3.75f, 3, 0.4f}, kAdobe);
        m.Box("Wall" + n + "E", {3.125f, 1.5f, 5.0f * s}, {3.75f, 3, 0.4f}, kAdobe);
        m.Box("Parapet" + n, {0, 3.6f, 5.0f * s}, {10.4f, 0.8f, 0.3f}, kAdobe);
    }
    m.Box("WallW", {-5, 1.5f, 0}, {0.4f, 3, 10}, kAdobe);
    m.Box("WallE", {5, 1.5f, 0}, {0.4f, 3, 10}, kAdobe);
    // The roof lies on the 3 m walls and its top at 3.2 is the rise of both ways up. They arrive
    // from east and west, which is why the parapets stand on the north and south edges alone. The
    // ramp ends at -12.2 + 7 = -5.2, the roof's west edge.
    m.Box("Roof", {0, 3.1f, 0}, {10.4f, 0.2f, 10.4f}, kPlanks);
    m.Stairs("Stairs", {9.55f, 0, 0}, 2, 3.2f, kStone, -90);
    m.Ramp("Ramp", {-12.2f, 0, 0}, 3, 3.2f, 7, kPlanks, 90);
    Crate(m, "BunkerCrate", 2, 2);
    m.PointLight("BunkerLamp", {0, 2.5f, 0}, "#FFC880", 8, 1.0f);

    for (int s = -1; s <= 1; s += 2) {  // watchtowers east and west
        float x = 26.0f * s;
        m.Group(s < 0 ? "TowerWest" : "TowerEast");
        m.Box("Platform", {x, 4.0f, 0}, {5, 0.3f, 5}, kPlanks);
        for (int cz = -1; cz <= 1; cz += 2)
            m.Cylinder("Leg" + std::to_string(cz + 1), {x + 2.2f * s, 1.925f, 2.2f * cz}, 0.4f,
                       3.85f, kPlanks);
        m.Box("RailOuter", {x + 2.35f * s, 4.6f, 0}, {0.2f, 0.9f, 5}, kPlanks);
        // The foot lies half a platform (2.5) plus the flight's length (5.95) towards the middle
        // of the map: 26 - 8.45 = 17.55 for the east tower. The factor `s` mirrors both place and
        // yaw, so each flight climbs outwards, to the side without a rail.
        m.Stairs("Stairs", {x - 2.5f * s - 5.95f * s, 0, 0}, 1.6f, 4.15f, kPlanks, 90.0f * s);
    }

    m.Group("Cover");
    for (int sx = -1; sx <= 1; sx += 2)
        for (int sz = -1; sz <= 1; sz += 2) {
            std::string n = std::to_string((sx + 1) + (sz + 1) / 2);
            m.Box("Sandbags" + n, {12.0f * sx, 0.5f, 14.0f * sz}, {4, 1, 0.8f}, kSandbag);
            m.Box("SandbagsFar" + n, {20.0f * sx, 0.5f, 20.0f * sz}, {0.8f, 1, 4}, kSandbag);
            m.Cylinder("Rock" + n, {31.0f * sx, 1, 24.0f * sz}, 3, 2, kRock);
        }
    m.Cylinder("RockMid1", {-15, 1, 25}, 2.5f, 2, kRock);
    m.Cylinder("RockMid2", {15, 1, -25}, 2.5f, 2, kRock);
    Crate(m, "Crate1", -8, -16, 2);
    Crate(m, "Crate2", 8, 16, 2);
    // `big` is 1.8 here because these piles stand beside stacks, not single crates.
    LoosePile(m, "LooseCrateS", -8, -16, 1, 1.8f);
    LoosePile(m, "LooseCrateN", 8, 16, -1, 1.8f);

    for (float x : {-37.0f, 37.0f})
        for (float z : {-36.0f, -12.0f, 12.0f, 36.0f}) m.WaveSpawn({x, 0, z});
    m.RoomCamera({0, 62, -50}, {52, 0, 0});
    return m.Finish("#A7C8E8", "#5A5048", "#E2D2B0");
}

bool Write(const std::string& file, const Json& doc) {
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    std::ofstream out(file);
    out << doc.dump(1) << "\n";
    // A stream stays failed once an operation on it fails, so this one test covers a file that did
    // not open as well as a write that was reported as failed.
    if (!out) std::fprintf(stderr, "mapgen: cannot write %s\n", file.c_str());
    return static_cast<bool>(out);
}

}  // namespace

namespace {

// The body's colliders and the bonus each adds to a hit: a head shot is the one that counts.
Json HitBoxes() {
    Json boxes = Json::array();
    // The first entry spells out std::pair so that the list's element type can be deduced; the
    // plain braces after it rely on that.
    for (auto [part, bonus] : {std::pair{"Head", 40}, {"Torso", 13}, {"ArmLeft", 3},
                               {"ArmRight", 3}, {"LegLeft", 3}, {"LegRight", 3}})
        boxes.push_back({{"box", std::string("Body/") + part}, {"damage", bonus}});
    return boxes;
}

}  // namespace

std::vector<Json> mapgen::PlayerComponents() {
    // The JSON library makes an object of a braced list when every element is a pair that starts
    // with a string; an element of another shape would turn that component into an array. The part
    // names under Body must match those in HitBoxes.
    return {{{"type", "FPScontroller"}, {"lookObj", "CameraMount"}},
            {{"type", "FPSinput"}},
            {{"type", "FPSMouseLook"}, {"axes", "MouseX"}},
            {{"type", "GameResources"}},
            {{"type", "Player"}},
            {{"type", "PlayerNetworkController"},
             {"lookTarget", "CameraMount"},
             {"animation", "Body"},
             {"shoulderR", "Body/ArmRight"},
             {"shoulderL", "Body/ArmLeft"}},
            {{"type", "PlayerDamage"}, {"hp", 100}, {"hitBoxes", HitBoxes()}},
            {{"type", "DrawPlayerName"}, {"positionDisplay", "CameraMount"}}};
}

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: mapgen CONTENT_DIR\n");
        return 2;
    }
    std::string dir = argv[1];
    std::ifstream tableFile(dir + "/resources/Weapons/WeaponTable.json");
    // With exceptions turned off, bad JSON gives a discarded value. A file that did not open reads
    // as empty input and ends the same way, so the test below handles both.
    Json weapons = Json::parse(tableFile, nullptr, false);
    if (weapons.is_discarded() || !weapons.contains("weapons")) {
        std::fprintf(stderr, "mapgen: cannot read %s/resources/Weapons/WeaponTable.json\n",
                     dir.c_str());
        return 1;
    }
    // Each look yields two files, the character and its ragdoll. The first failed write ends the
    // run with 1, and files already written stay in place. Team and name form the character's
    // path, so two looks that share both would overwrite each other.
    for (const CharacterLook& c : CharacterLooks())
        if (!Write(dir + "/resources/Characters/Team" + std::to_string(c.team) + "/" + c.name +
                       ".json",
                   Character(c, weapons)) ||
            !Write(dir + "/resources/" + RagdollPath(c) + ".json", Ragdoll(c, weapons)))
            return 1;
    // This name sets the scene's file name, while each build function gives MapBuilder its own
    // copy, so a rename has to change both. A map is built just before it is written.
    struct Map {
        const char* name;
        Json (*build)();
    } maps[] = {{"Royale", Royale}, {"Dockyard", Dockyard}, {"Outpost", Outpost}};
    for (auto& map : maps)
        if (!Write(dir + "/scenes/" + map.name + ".json", map.build())) return 1;
    return 0;
}
