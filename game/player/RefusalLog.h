// RefusalLog: log lines for refused network input, at most a few a second, so a flooding peer
// cannot flood the log too.
#pragma once

#include <string_view>

namespace vx {
class World;
}

namespace vx::game {

class RefusalLog {
public:
    static constexpr int kLinesPerSecond = 4;

    // Writes "what: why" as a warning unless this second's lines are spent; the next line
    // written says how many were left out.
    void Refuse(World& world, std::string_view what, std::string_view why);
    int refused() const { return refused_; }

private:
    double windowStart_ = -1;
    int linesInWindow_ = 0;
    int suppressed_ = 0;
    int refused_ = 0;
};

}  // namespace vx::game
