// RefusalLog: a one-second window of log lines.
#include "RefusalLog.h"

#include "platform/engine/World.h"

namespace vx::game {

// Counts every refusal but writes at most four lines per window; a window opens with the first
// refusal once the last is a second old, measured in unscaled time so slow motion does not stretch
// it.
void RefusalLog::Refuse(World& world, std::string_view what, std::string_view why) {
    ++refused_;
    const double now = world.time().unscaledTime;
    if (windowStart_ < 0 || now - windowStart_ >= 1.0) {
        windowStart_ = now;
        linesInWindow_ = 0;
    }
    if (linesInWindow_ >= kLinesPerSecond) {
        ++suppressed_;
        return;
    }
    ++linesInWindow_;
    // The count outlives its window: ten refusals within one second write four lines, and the
    // first line of the next window reports the other six.
    if (suppressed_ > 0) {
        world.log().Warningf("{}: refused, {} ({} more refused before)", what, why, suppressed_);
        suppressed_ = 0;
    } else {
        world.log().Warningf("{}: refused, {}", what, why);
    }
}

}  // namespace vx::game
