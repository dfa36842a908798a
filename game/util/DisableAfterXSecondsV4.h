// DisableAfterXSecondsV4: an effect that hides itself 3 seconds (by default) after it shows.
#pragma once

#include "DisableAfterXSeconds.h"

namespace vx::game {

class DisableAfterXSecondsV4 : public DisableAfterXSeconds {
public:
    DisableAfterXSecondsV4() : DisableAfterXSeconds(3) {}
};

}  // namespace vx::game
