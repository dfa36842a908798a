// DisableAfterXSecondsV1: an effect that hides itself 2 seconds (by default) after it shows.
#pragma once

#include "DisableAfterXSeconds.h"

namespace vx::game {

class DisableAfterXSecondsV1 : public DisableAfterXSeconds {
public:
    DisableAfterXSecondsV1() : DisableAfterXSeconds(2) {}
};

}  // namespace vx::game
