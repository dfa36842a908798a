// Scheduling of an actor's periodic sends in the load driver, and the service's send tick.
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

// How long a message that reached the service at `arrived` (its clock) waited for
// its recipient's send tick, the recipient's ticks falling at `offset` past each
// multiple of `tick`; 0 without ticks. Relay latency less this is the service's share.
inline double TickWait(double arrived, double tick, double offset = 0) {
    if (tick <= 0) return 0;
    return std::ceil((arrived - offset) / tick) * tick + offset - arrived;
}

}  // namespace vx::bench
