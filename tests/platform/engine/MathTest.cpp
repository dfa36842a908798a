// Math helpers against hand-worked values in the left-handed, Y-up, Z-forward convention.
#include <gtest/gtest.h>

#include "platform/engine/Math.h"

using namespace vx;
using namespace vx::math;

namespace {
// Pins the engine's math helpers to small inputs whose answers can be worked out by hand: axis
// rotations, angle round trips, look rotations and clamped steps. Vector results go through
// ExpectNear, which checks each component to 1e-4 and prints the given text on failure, while
// scalar results are compared directly. The tests share no state and can run in any order.
void ExpectNear(const Vector3& a, const Vector3& b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-4) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4) << what;
}
}  // namespace

TEST(Math, EulerRotationsTurnTheAxesAsTheConventionSays) {
    struct Case {
        Vector3 euler, in, out;
        const char* what;
    };
    // The last two cases fix the order. With {0, 90, 90}, roll takes right to up and yaw leaves up
    // alone; yaw first would turn right into back, which roll then keeps.
    for (auto c : {Case{{0, 90, 0}, Forward(), Right(), "yaw right turns forward into right"},
                   Case{{90, 0, 0}, Forward(), -Up(), "positive pitch looks down"},
                   Case{{0, 0, 90}, Right(), Up(), "roll turns right into up"},
                   Case{{0, 90, 90}, Right(), Up(), "Z applies before Y"},
                   Case{{90, 90, 0}, Up(), Right(), "X applies before Y"}})
        ExpectNear(Euler(c.euler) * c.in, c.out, c.what);
}

TEST(Math, EulerAnglesRoundTripInZeroTo360) {
    for (Vector3 e :
         {Vector3{10, 20, 30}, Vector3{350, 181, 5}, Vector3{0, 270, 0}, Vector3{45, 0, 300}}) {
        Vector3 back = EulerAngles(Euler(e));
        // Compared as rotations, not number by number, because different Euler triples can
        // describe the same rotation.
        EXPECT_LT(Angle(Euler(back), Euler(e)), 1e-2) << e.x << "," << e.y << "," << e.z;
        for (float v : {back.x, back.y, back.z}) {
            EXPECT_GE(v, 0);
            EXPECT_LT(v, 360);
        }
    }
    ExpectNear(EulerAngles(Euler(-30, 0, 0)), {330, 0, 0}, "negative angles come back in 0..360");
}

TEST(Math, LookAndFromToRotations) {
    ExpectNear(LookRotation({1, 0, 0}) * Forward(), {1, 0, 0},
               "forward follows the look direction");
    ExpectNear(LookRotation({0, 0, -1}) * Right(), {-1, 0, 0}, "looking back flips right");
    ExpectNear(LookRotation({0, 1, 0}) * Forward(), {0, 1, 0}, "straight up still works");
    EXPECT_NEAR(EulerAngles(LookRotation({1, 0, 1})).y, 45, 1e-3);
    ExpectNear(FromToRotation({1, 0, 0}, {0, 1, 0}) * Right(), Up(),
               "from-to maps the first onto the second");
    // Opposite vectors have no single shortest turn axis, so only the mapped direction is checked.
    ExpectNear(FromToRotation({0, 0, 1}, {0, 0, -1}) * Forward(), -Forward(), "opposite vectors");
    EXPECT_EQ(LookRotation({0, 0, 0}), Identity());
}

TEST(Math, InterpolationAndStepsClampAsTheGameExpects) {
    EXPECT_FLOAT_EQ(Lerp(0.0f, 10.0f, 1.5f), 10);
    EXPECT_FLOAT_EQ(Lerp(0.0f, 10.0f, -1.0f), 0);
    EXPECT_FLOAT_EQ(MoveTowards(0.0f, 10.0f, 3.0f), 3);
    // A full step of 3 from 9 would reach 12; the result stops at the target.
    EXPECT_FLOAT_EQ(MoveTowards(9.0f, 10.0f, 3.0f), 10);
    ExpectNear(MoveTowards(Vector3(0), {0, 0, 10}, 4), {0, 0, 4}, "vector move towards");
    EXPECT_FLOAT_EQ(Clamp(5.0f, 0.0f, 1.0f), 1);
    EXPECT_EQ(Clamp(-5, 0, 3), 0);
    EXPECT_NEAR(Angle(Vector3(1, 0, 0), Vector3(0, 1, 0)), 90, 1e-4);
    EXPECT_NEAR(Angle(Euler(0, 30, 0), Euler(0, 100, 0)), 70, 1e-3);
    EXPECT_NEAR(DeltaAngle(350, 10), 20, 1e-4);
    // The short way from 350 to 10 is +20, half of it is 10, and the sum stays 360 instead of
    // wrapping to 0.
    EXPECT_NEAR(LerpAngle(350, 10, 0.5f), 360, 1e-4);
    EXPECT_NEAR(Angle(Slerp(Identity(), Euler(0, 90, 0), 0.5f), Euler(0, 45, 0)), 0, 1e-2);
    EXPECT_EQ(Normalized(Vector3(0)), Vector3(0));
}
