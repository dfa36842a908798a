// m_CharacterData: marks a character template for the character screen, with its button icon.
#pragma once

#include <string>

#include "platform/engine/Component.h"

namespace vx::game {

class m_CharacterData : public Component {
public:
    std::string Icon;  // picture resource path; "" for none
};

}  // namespace vx::game
