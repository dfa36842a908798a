// Random: the seeded random numbers of one World.
#pragma once

#include <cstdint>
#include <random>

#include "Math.h"

namespace vx {

class Random {
public:
    explicit Random(uint64_t seed = 1) : engine_(seed) {}
    void Seed(uint64_t seed) { engine_.seed(seed); }

    int Range(int minInclusive, int maxExclusive);  // min when the range is empty
    float Range(float minInclusive, float maxInclusive);
    float Value();  // [0, 1]
    Vector3 InsideUnitSphere();
    Vector3 OnUnitSphere();  // a unit vector
    Vector2 InsideUnitCircle();
    Quaternion RotationUniform();

private:
    std::mt19937_64 engine_;
};

}  // namespace vx
