// CharacterAnimationSource: the four strings of the owner's character animation that its copies
// play; the character animation component implements it.
#pragma once

#include <string>

namespace vx::game {

class CharacterAnimationSource {
public:
    virtual ~CharacterAnimationSource() = default;
    virtual std::string animationSyncHelper() const = 0;  // body clip
    virtual std::string animationForHands() const = 0;    // upper-body clip, or "Null"
    virtual std::string activeWeapon() const = 0;         // name of the selected weapon
    virtual std::string animationType() const = 0;        // "Walking", "Running", ...
};

}  // namespace vx::game
