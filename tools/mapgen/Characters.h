// Characters: the character templates of the three teams, one look per character.
#pragma once

#include <string>
#include <vector>

#include "MapBuilder.h"

namespace mapgen {

struct CharacterLook {
    int team;  // 1, 2, or 3 for the zombie team
    const char* name;
    const char* uniform;
    const char* vest;
    const char* trousers;
    const char* headgear;
    const char* headgearShape;  // "box" helmet or "sphere" cap and wraps
    const char* skin;
    float build;  // shoulder width, 1 for an average figure
};

const std::vector<CharacterLook>& CharacterLooks();
// `weapons`: the weapon table (content/resources/Weapons/WeaponTable.json), whose models the
// third-person weapons copy.
Json Character(const CharacterLook& look, const Json& weapons);
// The corpse left where the character dies: the figure falling on its back, and the countdown.
Json Ragdoll(const CharacterLook& look, const Json& weapons);
// Its resource path ("Ragdolls/<name>").
std::string RagdollPath(const CharacterLook& look);
// A piece of the figure: a shape, a renderer and, for a hit box, a collider of the shape.
Json Part(const std::string& name, V3 at, const char* shape, V3 size, const char* color,
          bool hitBox);
// The player's own components on every character (motor, input, look, resources).
std::vector<Json> PlayerComponents();

}  // namespace mapgen
