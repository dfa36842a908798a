// AudioListener: where sound is heard from, and the World's global listener volume.
#pragma once

#include "platform/engine/Component.h"

namespace vx {

class World;

class AudioListener : public Component {
public:
    // The gain over every sound of the World; negative values are taken as 0.
    static void SetVolume(World& world, float volume);
    static float GetVolume(World& world);
    // The enabled listener on an active object, or null.
    static AudioListener* Find(World& world);
};

}  // namespace vx
