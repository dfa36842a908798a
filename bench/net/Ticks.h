// Scheduling of an actor's periodic sends in the load driver.
#pragma once

#include <cmath>

namespace vx::bench {

// The tick after `next`, strictly after `now`, keeping the actor's phase: a late pass
// skips whole periods rather than catching up at once, which would bunch every
// actor's sends together.
inline double NextTick(double next, double period, double now) {
    next += period;
    if (next <= now) next += period * (std::floor((now - next) / period) + 1);
    return next;
}

}  // namespace vx::bench
