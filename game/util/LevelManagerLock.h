// LevelManagerLock: the level-select screen: eighty level buttons, pressable up to the highest
// level the player has reached ("LevelPassed"). Each button is a field L1 ... L80, or a
// LevelButton below this object that says which level it is.
#pragma once

#include <array>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Button.h"

namespace vx::game {

// The eighty button fields L1 ... L80, listed once for the members, content names and order.
#define VX_LEVEL_BUTTONS(X)                                                                        \
    X(1)                                                                                           \
    X(2)                                                                                           \
    X(3) X(4) X(5) X(6) X(7) X(8) X(9) X(10) X(11) X(12) X(13) X(14) X(15) X(16) X(17) X(18) X(19) \
        X(20) X(21) X(22) X(23) X(24) X(25) X(26) X(27) X(28) X(29) X(30) X(31) X(32) X(33) X(34)  \
            X(35) X(36) X(37) X(38) X(39) X(40) X(41) X(42) X(43) X(44) X(45) X(46) X(47) X(48)    \
                X(49) X(50) X(51) X(52) X(53) X(54) X(55) X(56) X(57) X(58) X(59) X(60) X(61)      \
                    X(62) X(63) X(64) X(65) X(66) X(67) X(68) X(69) X(70) X(71) X(72) X(73) X(74)  \
                        X(75) X(76) X(77) X(78) X(79) X(80)

class LevelManagerLock : public Component {
public:
    static constexpr int kLevels = 80;

#define VX_LEVEL_MEMBER(n) Ref<Button> L##n;
    VX_LEVEL_BUTTONS(VX_LEVEL_MEMBER)
#undef VX_LEVEL_MEMBER

    int levelPassed = 0;  // highest unlocked level, read from "LevelPassed"

    // Level buttons not wired by field are found among the children by their LevelButton.
    void Awake() override;
    void Start() override;

    // The button of level `level` (1 ... 80); out of range gives null.
    Ref<Button>* Level(int level);

private:
    std::array<Ref<Button>*, kLevels> Buttons();
};

}  // namespace vx::game
