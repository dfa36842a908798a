// SceneLook: reads the colours leniently: a bad one is logged and the default kept.
#include "SceneLook.h"

#include <cstdio>
#include <string>

#include "platform/engine/Scene.h"
#include "platform/engine/World.h"

namespace vx {

namespace {
bool ParseHex(const nlohmann::json& j, Color& out) {
    if (!j.is_string()) return false;
    std::string s = j.get<std::string>();
    unsigned r = 0, g = 0, b = 0;
    if (s.size() != 7 || std::sscanf(s.c_str(), "#%02x%02x%02x", &r, &g, &b) != 3) return false;
    out = Color{r / 255.0f, g / 255.0f, b / 255.0f, 1};
    return true;
}
}  // namespace

void ApplySceneLook(World& world) {
    RenderSettings defaults;
    RenderSettings& rs = world.render();
    rs.skyColor = defaults.skyColor;
    rs.ambientLight = defaults.ambientLight;
    rs.fogColor = defaults.fogColor;
    const auto& settings = world.ActiveScene().settings();
    if (!settings.is_object() || !settings.contains("look")) return;
    const auto& look = settings["look"];
    struct Entry {
        const char* key;
        Color* target;
    } entries[] = {{"sky", &rs.skyColor}, {"ambient", &rs.ambientLight}, {"fog", &rs.fogColor}};
    for (auto& e : entries)
        if (look.contains(e.key) && !ParseHex(look[e.key], *e.target))
            world.log().Warningf("Scene look: \"{}\" is not a #RRGGBB colour", e.key);
    if (look.contains("fog")) {
        // Haze that softens the far walls without hiding the other team.
        rs.fogMode = FogMode::Linear;
        rs.fogStartDistance = 25;
        rs.fogEndDistance = 160;
    }
}

}  // namespace vx
