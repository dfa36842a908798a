// Characters: the player templates of the three teams: a humanoid of head, torso, arms and legs
// in its team's look, its "Capsule" collider, hit boxes on head, body and limbs, a camera mount
// at eye height holding the first-person weapon set, the third-person weapon models in the right
// hand, and the player's components.
#include "Characters.h"

#include <cmath>

namespace mapgen {

Json Part(const std::string& name, V3 at, const char* shape, V3 size, const char* color,
          bool hitBox) {
    Json o = {{"name", name}, {"position", Json::array({at[0], at[1], at[2]})}};
    Json comps = Json::array(
        {{{"type", "Shape"}, {"kind", shape}, {"size", Json::array({size[0], size[1], size[2]})}}});
    if (hitBox) {
        std::string s = shape;
        comps.push_back({{"type", s == "box"      ? "BoxCollider"
                                  : s == "sphere" ? "SphereCollider"
                                                  : "CapsuleCollider"}});
    }
    comps.push_back({{"type", "MeshRenderer"}, {"color", color}});
    o["components"] = comps;
    return o;
}

namespace {

// Millimetres are plenty, and keep the written numbers short.
double Mm(double v) {
    return std::round(v * 1000) / 1000;
}

Json Vec(const Json& j, double scale) {
    return Json::array({Mm(j[0].get<double>() * scale), Mm(j[1].get<double>() * scale),
                        Mm(j[2].get<double>() * scale)});
}

// One weapon as the others see it: the table's body box and barrel, at the hand's scale.
Json ThirdPersonWeapon(const Json& row, bool shown) {
    constexpr double kScale = 1.3;  // a held gun reads better a little larger than life
    const Json& size = row.at("modelSize");
    double barrel = row.value("barrelLength", 0.0);
    std::string color = row.value("modelColor", "#333A40");
    double depth = size[2].get<double>() * kScale;
    Json parts =
        Json::array({{{"name", "Model"},
                      {"position", Json::array({0, 0, Mm(depth * 0.5)})},
                      {"components",
                       {{{"type", "Shape"}, {"kind", "box"}, {"size", Vec(size, kScale)}},
                        {{"type", "MeshRenderer"}, {"color", color}, {"castShadows", false}}}}}});
    if (barrel > 0)
        parts.push_back(
            {{"name", "Barrel"},
             {"position", Json::array({0, Mm(size[1].get<double>() * 0.2 * kScale),
                                       Mm(depth + barrel * kScale * 0.5)})},
             {"rotation", Json::array({90, 0, 0})},
             {"components",
              {{{"type", "Shape"},
                {"kind", "cylinder"},
                {"size", Json::array({0.045, Mm(barrel * kScale), 0.045})}},
               {{"type", "MeshRenderer"}, {"color", "#2A2D30"}, {"castShadows", false}}}}});
    return {{"name", row.at("weaponName")}, {"active", shown}, {"children", parts}};
}

// Every weapon of the table, named as the weapon is; the first is the one held at spawn.
Json ThirdPersonWeapons(const Json& table, float shoulder) {
    Json models = Json::array();
    for (const Json& row : table.at("weapons"))
        models.push_back(ThirdPersonWeapon(row, models.empty()));
    return {{"name", "ThirdPersonWeapons"},
            {"position", Json::array({Mm(shoulder), 0.84, 0.12})},
            {"children", models}};
}

// The figure of head, torso, arms and legs; a corpse has no hit boxes.
Json Figure(const CharacterLook& c, const Json& weapons, bool hitBoxes) {
    float w = c.build;  // shoulders and torso scale with the build
    Json parts = Json::array();
    auto Part = [hitBoxes](const std::string& name, V3 at, const char* shape, V3 size,
                           const char* color, bool hitBox) {
        return mapgen::Part(name, at, shape, size, color, hitBox && hitBoxes);
    };
    parts.push_back(Part("Head", {0, 1.5f, 0}, "sphere", {0.26f, 0.26f, 0.26f}, c.skin, true));
    parts.push_back(
        Part("Headgear", {0, 1.59f, 0}, c.headgearShape, {0.29f, 0.11f, 0.3f}, c.headgear, false));
    parts.push_back(Part("Torso", {0, 1.1f, 0}, "box", {0.44f * w, 0.56f, 0.26f}, c.uniform, true));
    parts.push_back(
        Part("Vest", {0, 1.15f, 0.02f}, "box", {0.46f * w, 0.34f, 0.28f}, c.vest, false));
    parts.push_back(
        Part("Hips", {0, 0.8f, 0}, "box", {0.38f * w, 0.14f, 0.24f}, c.trousers, false));
    float shoulder = 0.22f * w + 0.08f;
    for (int s = -1; s <= 1; s += 2) {
        const char* side = s < 0 ? "Left" : "Right";
        parts.push_back(Part(std::string("Arm") + side, {shoulder * s, 1.08f, 0}, "capsule",
                             {0.13f, 0.6f, 0.13f}, c.uniform, true));
        parts.push_back(Part(std::string("Hand") + side, {shoulder * s, 0.76f, 0}, "sphere",
                             {0.1f, 0.1f, 0.1f}, c.skin, false));
        parts.push_back(Part(std::string("Leg") + side, {0.11f * s, 0.4f, 0}, "capsule",
                             {0.16f, 0.8f, 0.16f}, c.trousers, true));
        parts.push_back(Part(std::string("Boot") + side, {0.11f * s, 0.05f, 0.04f}, "box",
                             {0.15f, 0.1f, 0.26f}, "#1E1E1E", false));
    }
    parts.push_back(ThirdPersonWeapons(weapons, shoulder));
    // The clips are the model's own (CharacterModel makes them); the head-look turns the spine
    // and neck toward where the player looks.
    return {{"name", "Body"},
            {"components",
             {{{"type", "Animation"}, {"playAutomatically", false}},
              {{"type", "CharacterModel"}},
              {{"type", "HeadLookController"}}}},
            {"children", parts}};
}

// Which upper-body pose each weapon takes: knives and hand grenades one hand low, short guns the
// pistol grip, the rest both hands.
Json WeaponPoses(const Json& table) {
    Json poses = {{"twoHandedWeapons", Json::array()},
                  {"pistols", Json::array()},
                  {"knivesNades", Json::array()}};
    for (const Json& row : table.at("weapons")) {
        const std::string kind = row.value("GunType", "");
        const double length = row.at("modelSize")[2].get<double>();
        const char* list = kind == "KNIFE" || row.value("barrelLength", 0.0) <= 0 ? "knivesNades"
                           : length <= 0.32                                      ? "pistols"
                                                                                 : "twoHandedWeapons";
        poses[list].push_back(row.at("weaponName"));
    }
    return poses;
}

}  // namespace

Json Character(const CharacterLook& c, const Json& weapons) {
    Json capsule = {{"name", "Capsule"},
                    {"tag", "Capsule"},
                    {"components",
                     {{{"type", "CapsuleCollider"},
                       {"isTrigger", true},
                       {"center", Json::array({0, 0.9, 0})},
                       {"radius", 0.4},
                       {"height", 1.8}}}}};
    // The motor eases the mount to the capsule's height of each stance: standing, 1.8 m.
    // The weapon manager builds the ten first-person weapons from the table.
    Json weaponHolder = {{"name", "Weapons"}, {"components", {{{"type", "WeaponManager"}}}}};
    Json camera = {
        {"name", "MainCamera"},
        {"tag", "MainCamera"},
        {"components",
         {{{"type", "Camera"}, {"fieldOfView", 65}, {"nearClipPlane", 0.05}, {"depth", 1}}}},
        {"children", Json::array({weaponHolder})}};
    Json mount = {{"name", "CameraMount"},
                  {"position", Json::array({0, 1.8, 0})},
                  {"components", {{{"type", "FPSMouseLook"}, {"axes", "MouseY"}}}},
                  {"children", Json::array({camera})}};
    Json components = Json::array({{{"type", "NetworkView"}},
                                   {{"type", "CharacterController"},
                                    {"center", Json::array({0, 0.9, 0})},
                                    {"radius", 0.4},
                                    {"height", 1.8},
                                    {"stepOffset", 0.3},
                                    {"slopeLimit", 45}}});
    for (Json extra : PlayerComponents()) {
        if (extra["type"] == "PlayerDamage") extra["ragdoll"] = RagdollPath(c);
        components.push_back(extra);
    }
    Json animation = {{"type", "CharacterAnimation"},
                      {"weaponManager", "CameraMount/MainCamera/Weapons"}};
    animation.update(WeaponPoses(weapons));
    components.push_back(animation);
    return {{"name", c.name},
            {"tag", "Player"},
            {"layer", "Player"},
            {"components", components},
            {"children", {capsule, Figure(c, weapons, true), mount}}};
}

std::string RagdollPath(const CharacterLook& c) {
    return "Ragdolls/" + std::string(c.name);
}

Json Ragdoll(const CharacterLook& c, const Json& weapons) {
    Json body = Figure(c, weapons, false);
    // The corpse falls once and stays down.
    body["components"] = Json::array(
        {{{"type", "Animation"},
          {"clip", "Death"},
          {"clips", {{{"name", "Death"}, {"length", 0.9}, {"wrapMode", "ClampForever"}}}}},
         {{"type", "CharacterModel"}}});
    // The weapons stay with the player; a corpse is only the figure, a few objects to lie there.
    Json& parts = body["children"];
    for (size_t i = 0; i < parts.size(); ++i)
        if (parts[i]["name"] == "ThirdPersonWeapons") parts.erase(i--);
    // A body lies 10 s, past its own respawn countdown, so a long match does not pile them up.
    return {{"name", std::string(c.name) + "Ragdoll"},
            {"components",
             {{{"type", "RagdollController"}}, {{"type", "DestroyAfterGD"}, {"destroyAfter", 10}}}},
            {"children", {body}}};
}

const std::vector<CharacterLook>& CharacterLooks() {
    static const std::vector<CharacterLook> looks = {
        // Team 1: police special forces in blues and black.
        {1, "Player1", "#2E4A7A", "#1F2A3A", "#2A3342", "#1B2330", "box", "#E0B99A", 1.0f},
        {1, "Swat__SpecialForce_03", "#222831", "#39424E", "#1C2128", "#0F1216", "box", "#C99D7E",
         1.05f},
        {1, "Swat__SpecialForce_01", "#3B5B8C", "#243246", "#2E3B4E", "#1B2330", "box", "#D8AE8C",
         1.0f},
        {1, "Swat__SpecialForce_02", "#4A5A6A", "#2C3640", "#333D47", "#20262C", "sphere",
         "#B98A6A", 1.1f},
        // Team 2: insurgents in tans, olives and a red head wrap.
        {2, "Player2", "#7A5C3A", "#5A3E2A", "#4E4432", "#9C2F2F", "sphere", "#C68E6A", 1.0f},
        {2, "_Terrorist_Brawn", "#5C4B36", "#3E3326", "#3A3326", "#222222", "sphere", "#B07A58",
         1.2f},
        {2, "_Terrorist_Scout", "#8A7A55", "#6A5A3A", "#5A5038", "#6B6B3A", "box", "#D1A07C",
         0.95f},
        {2, "_Terrorist_Heavy", "#4F5A3A", "#3A4228", "#3C4230", "#7A2222", "sphere", "#A87454",
         1.25f},
        // Zombies: grey-green skin and torn, faded clothes.
        {3, "Player3", "#5A5A4E", "#4A4A40", "#3E4A3A", "#6F8A5E", "sphere", "#7E9A6A", 1.0f},
        {3, "Zombie_Walker", "#6A5E52", "#52483E", "#44403A", "#7A9468", "sphere", "#8AA276",
         0.95f},
        {3, "Zombie_Brute", "#4A463E", "#3A362E", "#33302A", "#62785A", "sphere", "#6E8A5C", 1.3f},
    };
    return looks;
}

}  // namespace mapgen
