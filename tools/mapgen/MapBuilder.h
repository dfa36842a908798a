// MapBuilder: writes a map scene from primitive pieces: floors, walls, ramps, stairs, crates,
// spawn points, lights, the room camera, the music and the match controller.
#pragma once

#include <array>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace mapgen {

using Json = nlohmann::ordered_json;
using V3 = std::array<float, 3>;

// A look for a surface: the renderer's pattern and a base colour.
struct Look {
    const char* material;
    const char* color;
};

class MapBuilder {
public:
    MapBuilder(std::string name, float sizeX, float sizeZ);

    // Named groups keep the scene tree readable; pieces go into the current group.
    void Group(const std::string& name);

    void Box(const std::string& name, V3 centre, V3 size, Look look, float yaw = 0);
    // A wedge rising towards +Z before `yaw`; `bottom` is the centre of its foot edge.
    void Ramp(const std::string& name, V3 bottom, float width, float rise, float run, Look look,
              float yaw = 0);
    // Steps of 0.25 m from `bottom` (the foot of the first step) along the yaw's +Z.
    void Stairs(const std::string& name, V3 bottom, float width, float rise, Look look,
                float yaw = 0);
    // A crate that shots and explosions move: a box with a rigid body, left out of the
    // navigation mesh.
    void LooseBox(const std::string& name, V3 centre, float size, Look look, float mass);
    // Seen but not touched: water beyond the walls, distant scenery.
    void Decor(const std::string& name, V3 centre, V3 size, Look look);
    void Cylinder(const std::string& name, V3 centre, float diameter, float height, Look look);
    // Floor, the boundary walls and the sun.
    void Ground(Look floor, Look walls, float wallHeight);
    // Eight spawn points in two rows facing `yaw`, and the team's spawn-protection walls, broken
    // so that a player whom they stop can still walk out.
    void TeamBase(int team, V3 centre, float yaw);
    void WaveSpawn(V3 position);
    void PointLight(const std::string& name, V3 position, const char* color, float range,
                    float intensity);
    void Sun(V3 eulerDegrees, const char* color, float intensity);
    void RoomCamera(V3 position, V3 eulerDegrees);
    // The music, the match controller, and the scene settings (sky, navigation).
    Json Finish(const char* sky, const char* ambient, const char* fog);

private:
    Json& Current();
    // An invisible wall of `team`'s spawn area (`SpawnProtection`).
    void ShieldWall(const std::string& name, V3 centre, V3 size, const std::string& team,
                    float yaw);
    Json Solid(const std::string& name, V3 centre, V3 size, const char* shape, Look look,
               float yaw) const;

    std::string name_;
    float sizeX_, sizeZ_;
    Json objects_ = Json::array();
    int group_ = -1;
    std::array<std::vector<std::string>, 3> spawnPaths_;
    int waveCount_ = 0;
};

}  // namespace mapgen
