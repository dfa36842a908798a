// m_PrefsHandler: the profile's preference keys, stored under the game's fixed prefix.
#pragma once

#include <string>
#include <string_view>

namespace vx {
class World;
}

namespace vx::game {

class m_PrefsHandler {
public:
    static constexpr std::string_view UniqueGameID = "VORTANEX v2";
    // A default of this value means: read, and write nothing.
    static constexpr int kReadOnly = -1000;

    static std::string Key(std::string_view name);

    static void SetInt(vx::World& world, std::string_view name, int value);
    static void SetFloat(vx::World& world, std::string_view name, float value);
    static void SetString(vx::World& world, std::string_view name, const std::string& value);
    static void SetBool(vx::World& world, std::string_view name, bool value);

    // A missing key with any default but -1000 stores that default and returns it.
    static int GetInt(vx::World& world, std::string_view name, int def = kReadOnly);
    static float GetFloat(vx::World& world, std::string_view name, float def = kReadOnly);
    // The empty default reads without writing.
    static std::string GetString(vx::World& world, std::string_view name,
                                 const std::string& def = "");
    // True exactly when the stored (or written-back default) int is 1.
    static bool GetBool(vx::World& world, std::string_view name, int def = kReadOnly);

    static bool HasKey(vx::World& world, std::string_view name);
    static void RemoveKey(vx::World& world, std::string_view name);
    // Clears the whole store, unprefixed keys included.
    static void DeleteAll(vx::World& world);
};

}  // namespace vx::game
