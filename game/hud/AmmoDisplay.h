// AmmoDisplay: feeds the selected weapon's name and ammunition to the HUD.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "platform/engine/Component.h"
#include "platform/engine/FieldCodec.h"

namespace vx::game {

class WeaponManager;
class WeaponScript;

enum class AmmoDisplayMode { Player = 0, Vehicle = 1 };

class AmmoDisplay : public Component {
public:
    AmmoDisplayMode mode = AmmoDisplayMode::Player;  // read by the offline bots
    Ref<WeaponScript> weaponscript;
    int bulletsLeft = 0;
    float clips = 0;

    // What the HUD is told for the weapon now selected: unlimited, bullets, clips.
    struct Line {
        bool unlimited = false;
        int bulletsLeft = 0;
        float clips = 0;
    };
    Line Current() const;

    void Awake() override;
    void Update() override;
    void OnGUI() override;
    void OnDestroy() override;

private:
    std::string shownName_;
    bool named_ = false;
};

}  // namespace vx::game

namespace vx {
template <>
struct EnumNames<game::AmmoDisplayMode> {
    static constexpr std::array<std::pair<game::AmmoDisplayMode, std::string_view>, 2> values{
        {{game::AmmoDisplayMode::Player, "Player"}, {game::AmmoDisplayMode::Vehicle, "Vehicle"}}};
};
}  // namespace vx
