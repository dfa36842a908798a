// DisableAfterXSecondsV3: an effect that hides itself 2 seconds (by default) after it shows.
#pragma once

#include "DisableAfterXSeconds.h"

namespace vx::game {

class DisableAfterXSecondsV3 : public DisableAfterXSeconds {
public:
    DisableAfterXSecondsV3() : DisableAfterXSeconds(2) {}
};

}  // namespace vx::game
