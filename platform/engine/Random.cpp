// Random: distributions over the World's engine.
#include "Random.h"

#include <cmath>

namespace vx {

// All randomness comes from the one engine_, so a seed gives the same results only while the calls
// keep their order and number. The float methods build on Value, and the shapes reshape it to
// spread points evenly.
int Random::Range(int lo, int hi) {
    if (hi <= lo) return lo;
    return std::uniform_int_distribution<int>(lo, hi - 1)(engine_);
}

float Random::Range(float lo, float hi) {
    if (hi < lo) std::swap(lo, hi);
    // Values in [0, 1] inclusive, so both bounds can come up.
    return lo + (hi - lo) * Value();
}

float Random::Value() {
    // A float holds whole numbers up to 2^24 exactly, so 16777216 / 16777216 gives exactly 1.
    constexpr uint64_t steps = 1u << 24;
    return static_cast<float>(std::uniform_int_distribution<uint64_t>(0, steps)(engine_)) /
           static_cast<float>(steps);
}

Vector3 Random::OnUnitSphere() {
    float z = Range(-1.0f, 1.0f);
    float a = Range(0.0f, 2.0f * math::Pi);
    float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return {r * std::cos(a), r * std::sin(a), z};
}

Vector3 Random::InsideUnitSphere() {
    // Volume grows with the cube of the radius, so the cube root keeps points from crowding the
    // centre: 0.125 becomes radius 0.5.
    return OnUnitSphere() * std::cbrt(Value());
}

Vector2 Random::InsideUnitCircle() {
    float a = Range(0.0f, 2.0f * math::Pi);
    // Area grows with the square: 0.25 becomes radius 0.5.
    float r = std::sqrt(Value());
    return {r * std::cos(a), r * std::sin(a)};
}

Quaternion Random::RotationUniform() {
    float u1 = Value(), u2 = Range(0.0f, 2 * math::Pi), u3 = Range(0.0f, 2 * math::Pi);
    float a = std::sqrt(1 - u1), b = std::sqrt(u1);
    return glm::normalize(
        Quaternion(a * std::cos(u2), a * std::sin(u2), b * std::sin(u3), b * std::cos(u3)));
}

}  // namespace vx
