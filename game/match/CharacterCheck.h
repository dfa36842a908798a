// CharacterCheck: what a character template must have before anyone is spawned into it.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace vx::game {

// "" when the template is fit to play; otherwise "file: object: field: reason". A character
// needs a CharacterController on its root, a collider tagged "Capsule", hit-box colliders on
// head, body and limbs, a "CameraMount", and only finite numbers.
std::string CheckCharacterTemplate(const nlohmann::json& root, const std::string& file);

}  // namespace vx::game
