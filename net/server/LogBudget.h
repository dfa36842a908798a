// Lines per second a kind of log line may take; the rest are counted and summed up.
#pragma once

#include <cstddef>
#include <string>

namespace vx::net {

// One peer can cause thousands of lines a second (connections opened, refusals); the log
// must stay readable and cheap, yet say how much it left out.
class LogBudget {
public:
    explicit LogBudget(std::size_t perSecond) : perSecond_(perSecond) {}

    // True when a line may be written now; false counts it as left out.
    bool Take(double now) {
        Roll(now);
        if (written_ < perSecond_) {
            ++written_;
            return true;
        }
        ++suppressed_;
        return false;
    }
    // When a second has passed: how many lines that second left out (0 for none), and a
    // new second starts. Call it now and then so a last burst is still reported.
    std::size_t Roll(double now) {
        if (now - windowStart_ < 1.0) return 0;
        windowStart_ = now;
        written_ = 0;
        const std::size_t n = suppressed_;
        suppressed_ = 0;
        pendingReport_ += n;
        return n;
    }
    // Left-out lines not yet reported; reading them resets the count.
    std::size_t TakeReport() {
        const std::size_t n = pendingReport_;
        pendingReport_ = 0;
        return n;
    }

private:
    std::size_t perSecond_;
    double windowStart_ = -1e9;
    std::size_t written_ = 0;
    std::size_t suppressed_ = 0;
    std::size_t pendingReport_ = 0;
};

}  // namespace vx::net
