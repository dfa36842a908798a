// Token bucket refill and the per-second count of refusals.
#include "net/server/RateLimiter.h"

#include <algorithm>

namespace vx::net {

bool RateLimiter::Allow(double now, double cost) {
    if (now > last_) {
        tokens_ = std::min(burst_, tokens_ + (now - last_) * rate_);
        last_ = now;
    }
    if (now - windowStart_ >= 1.0) {
        windowStart_ = now;
        dropped_ = 0;
    }
    if (tokens_ >= cost) {
        tokens_ -= cost;
        return true;
    }
    dropped_ += cost;
    return false;
}

}  // namespace vx::net
