// GameResources: the two stored input options, automatic fire and automatic running.
#pragma once

#include <string_view>

#include "platform/engine/Component.h"

namespace vx {
class PreferenceStore;
}

namespace vx::game {

class GameResources : public Component {
public:
    static constexpr std::string_view kAutofireKey = "Autofire";
    static constexpr std::string_view kAutorunKey = "Autorun";

    // The published instance; empty until one is created.
    static Ref<GameResources>& instance(World& world);

    bool autofire() const { return Option(GetWorld(), kAutofireKey); }
    void SetAutofire(bool on) { SetOption(GetWorld(), kAutofireKey, on); }
    bool autorun() const { return Option(GetWorld(), kAutorunKey); }
    void SetAutorun(bool on) { SetOption(GetWorld(), kAutorunKey, on); }

    // The options as stored: "True" is on, anything else (or nothing) is off.
    static bool Option(World& world, std::string_view key);
    static void SetOption(World& world, std::string_view key, bool on);
    static bool Autorun(World& world) { return Option(world, kAutorunKey); }

    void Awake() override;
};

}  // namespace vx::game
