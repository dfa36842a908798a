// Tests of the self-disabling effects: the hit flash and the V1/V3/V4 timers.
#include <gtest/gtest.h>

#include "UtilWorld.h"
#include "game/util/DisableAfterXSecondsV1.h"
#include "game/util/DisableAfterXSecondsV3.h"
#include "game/util/DisableAfterXSecondsV4.h"
#include "game/util/DisableHitTexture.h"
#include "game/util/activeGameObject.h"

namespace vx::game {
namespace {

// Checks components that switch their object off after a lifetime, and one that switches another
// object on. The tests step a world to just before and just after the due time and read activeSelf
// on both sides. Reactivating an object must start a full new lifetime.
TEST(DisableHitTexture, ShowsAFullLifetimeAfterEveryActivation) {
    test::UtilWorld w;
    GameObject& flash = w.world.CreateGameObject("HitFlash");
    flash.AddComponent<DisableHitTexture>();
    w.Run(0.1);
    flash.SetActive(false);  // someone else hides it early
    flash.SetActive(true);
    // Measured from the reactivation this is 0.18 s, but from the creation it is 0.28 s, so a
    // surviving first timer would already have hidden the flash. The next check comes at 0.22 s.
    w.Run(0.18);
    EXPECT_TRUE(flash.activeSelf()) << "the first timer must not survive the deactivation";
    w.Run(0.04);
    EXPECT_FALSE(flash.activeSelf());
}

template <class T>
void ExpectHidesAfter(float defaultLifeTime) {
    test::UtilWorld w;
    GameObject& go = w.world.CreateGameObject("Effect");
    EXPECT_FLOAT_EQ(go.AddComponent<T>().lifeTime, defaultLifeTime);
    // The checks sit 0.05 s either side of the lifetime: for 2 s, visible at 1.95 and hidden at
    // 2.05.
    w.Run(defaultLifeTime - 0.05);
    EXPECT_TRUE(go.activeSelf());
    w.Run(0.1);
    EXPECT_FALSE(go.activeSelf());
    // A new period of activity gets a new full lifetime.
    go.SetActive(true);
    w.Run(defaultLifeTime - 0.05);
    EXPECT_TRUE(go.activeSelf());
    w.Run(0.1);
    EXPECT_FALSE(go.activeSelf());
}

TEST(DisableAfterXSeconds, EachVariantHidesAfterItsDefaultLifetime) {
    ExpectHidesAfter<DisableAfterXSecondsV1>(2);
    ExpectHidesAfter<DisableAfterXSecondsV3>(2);
    ExpectHidesAfter<DisableAfterXSecondsV4>(3);
}

TEST(activeGameObject, ActivatesItsTargetAfterItsTime) {
    test::UtilWorld w;
    GameObject& target = w.world.CreateGameObject("Later");
    target.SetActive(false);
    auto& timer = w.world.CreateGameObject("Timer").AddComponent<activeGameObject>();
    timer.timerobject = Ref<GameObject>(&target);
    // The timer's default is bracketed between 0.98 s and 1.04 s.
    w.Run(0.98);
    EXPECT_FALSE(target.activeSelf());
    w.Run(0.06);
    EXPECT_TRUE(target.activeSelf());
}

}  // namespace
}  // namespace vx::game
