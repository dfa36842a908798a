// Token bucket of messages (or bytes) per second for one connection.
#pragma once

namespace vx::net {

class RateLimiter {
public:
    RateLimiter(double perSecond, double burst) : rate_(perSecond), burst_(burst), tokens_(burst) {}

    // True when one more message (or cost bytes) may pass at time now (seconds).
    bool Allow(double now, double cost = 1.0);
    // Messages (or bytes) refused during the current one-second window.
    double DroppedThisSecond() const { return dropped_; }

private:
    double rate_;
    double burst_;
    double tokens_;
    double last_ = 0;
    double windowStart_ = 0;
    double dropped_ = 0;
};

}  // namespace vx::net
