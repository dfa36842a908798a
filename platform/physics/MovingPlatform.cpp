// MovingPlatform: a smooth ping-pong between two points.
#include "MovingPlatform.h"

#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"

namespace vx {

void MovingPlatform::Start() {
    start_ = transform().position();
    elapsed_ = phase;
}

Vector3 MovingPlatform::PositionAt(double seconds) const {
    if (period <= 0) return start_;
    // 0 at the start, 1 at the far end, eased so riders are not jolted at the turns.
    double t = 0.5 - 0.5 * std::cos(2 * math::Pi * seconds / period);
    return start_ + offset * static_cast<float>(t);
}

void MovingPlatform::FixedUpdate() {
    elapsed_ += GetWorld().time().fixedDeltaTime;
    transform().SetPosition(PositionAt(elapsed_));
}

}  // namespace vx
