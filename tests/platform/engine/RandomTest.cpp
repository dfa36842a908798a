// Random numbers: bounds of each range and seeded repeatability.
#include <gtest/gtest.h>

#include "platform/engine/Random.h"

using namespace vx;

// Draws many values from seeded generators and checks two things: that each draw stays inside its
// range, and that equal seeds replay the same numbers. Int ranges exclude their upper bound while
// float ranges may reach it, so the int check is strict and the float checks are not.
TEST(Random, RangesKeepTheirBounds) {
    Random r(42);
    bool sawLow = false, sawHigh = false;
    for (int i = 0; i < 20000; ++i) {
        int n = r.Range(111, 115);
        EXPECT_GE(n, 111);
        EXPECT_LT(n, 115) << "the upper bound of an int range is exclusive";
        sawLow |= n == 111;
        sawHigh |= n == 114;
        float f = r.Range(-1.0f, 1.0f);
        EXPECT_GE(f, -1.0f);
        EXPECT_LE(f, 1.0f);
        float v = r.Value();
        EXPECT_GE(v, 0.0f);
        EXPECT_LE(v, 1.0f);
        EXPECT_LE(glm::length(r.InsideUnitSphere()), 1.0f + 1e-5f);
        EXPECT_NEAR(glm::length(r.OnUnitSphere()), 1.0f, 1e-4);
    }
    // Range(111, 115) can give just four values, so in 20000 draws a missing 111 or 114 means the
    // range is cut short, not bad luck.
    EXPECT_TRUE(sawLow && sawHigh);
    EXPECT_EQ(r.Range(5, 5), 5) << "an empty range gives its minimum";
    EXPECT_EQ(r.Range(3.0f, 3.0f), 3.0f);
}

TEST(Random, TheSameSeedGivesTheSameNumbers) {
    Random a(9), b(9), c(10);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        // a and b must each be drawn once per pass, or their streams would fall out of step and
        // stop matching.
        int x = a.Range(0, 1 << 30);
        EXPECT_EQ(x, b.Range(0, 1 << 30));
        differs |= x != c.Range(0, 1 << 30);
    }
    EXPECT_TRUE(differs);
}
