// Timed sequences: waits, time scale, and ending with their owner.
#include <gtest/gtest.h>

#include "platform/engine/World.h"

using namespace vx;

namespace {

// Drives coroutine sequences frame by frame through a World and checks when they resume, wait and
// end. Ticker supplies the coroutines and records their progress in ticks and done, while Fixture
// holds the world that steps them. StartSequence runs a sequence up to its first wait, and
// World::Step carries it on from there. SceneLeaver covers the harder case of a sequence or Awake
// that asks for a scene switch which frees its own object.
class Ticker : public Component {
public:
    int ticks = 0;
    int done = 0;
    double waitSeconds = 1.0;
    bool realtime = false;

    // Has no end of its own, so it runs until something stops it. Counting comes after the wait,
    // so starting adds nothing and three frames give exactly 3.
    Sequence Tick() {
        for (;;) {
            co_await NextFrame();
            ++ticks;
        }
    }
    // The body runs up to its wait inside StartSequence, so realtime and waitSeconds must be set
    // before that call.
    Sequence WaitOnce() {
        if (realtime)
            co_await WaitRealtime(waitSeconds);
        else
            co_await Wait(waitSeconds);
        ++done;
    }
    // Inner adds 1 and this adds 10, so 11 shows that both ran to their end.
    Sequence Outer() {
        co_await Inner();
        done += 10;
    }
    Sequence Inner() {
        co_await WaitFrames(2);
        done += 1;
    }
    Sequence StopsItself() {
        co_await NextFrame();
        StopAllSequences();
        ++done;  // still runs: a sequence is only ended when it next waits
        co_await NextFrame();
        done += 100;
    }
    Sequence Throws() {
        co_await NextFrame();
        throw std::runtime_error("boom");
    }
};

// The member order matters: world is initialized first because ticker refers to a component
// created in it. That component lives and dies with its object, so the reference must not be used
// once the object is destroyed.
struct Fixture {
    World world{WorldOptions{.logToConsole = false}};
    Ticker& ticker = world.CreateGameObject("t").AddComponent<Ticker>();
    void Frames(int n, float dt = 0.1f) {
        for (int i = 0; i < n; ++i) world.Step(dt);
    }
};

}  // namespace

TEST(Sequence, EndsWhenItsObjectIsDeactivatedAndDoesNotResumeOnReactivation) {
    Fixture f;
    f.ticker.StartSequence(f.ticker.Tick());
    f.Frames(3);
    EXPECT_EQ(f.ticker.ticks, 3);
    f.ticker.gameObject().SetActive(false);
    f.Frames(2);
    f.ticker.gameObject().SetActive(true);
    f.Frames(2);
    EXPECT_EQ(f.ticker.ticks, 3);
    EXPECT_EQ(f.world.sequences().Count(), 0u);
}

TEST(Sequence, EndsWhenItsComponentIsDisabledOrDestroyed) {
    Fixture f;
    f.ticker.StartSequence(f.ticker.Tick());
    f.Frames(1);
    // No frame passes between the two calls, so the sequence has to end even though no Step ever
    // sees the component disabled.
    f.ticker.SetEnabled(false);
    f.ticker.SetEnabled(true);
    f.Frames(2);
    EXPECT_EQ(f.ticker.ticks, 1);

    f.ticker.StartSequence(f.ticker.Tick());
    // After this only the world is queried, since ticker would refer to a component that is gone.
    f.world.Destroy(f.ticker.gameObject());
    f.Frames(3);
    EXPECT_EQ(f.world.sequences().Count(), 0u);
}

TEST(Sequence, ScaledWaitsFollowTheTimeScaleAndRealtimeWaitsDoNot) {
    struct Case {
        bool realtime;
        float scale;
        int framesUntilDone;  // at 0.1 s a frame, a 1 s wait
    };
    // At 0.1 s a frame, a scale of 0.5 adds 0.05 s of game time per frame, so 1 s takes 20 frames;
    // a scale of 2 takes 5. Realtime waits take 10 at either scale, even 0.
    for (Case c :
         {Case{false, 1, 10}, {false, 0.5f, 20}, {false, 2, 5}, {true, 0.5f, 10}, {true, 0, 10}}) {
        Fixture f;
        f.world.time().timeScale = c.scale;
        f.ticker.realtime = c.realtime;
        f.ticker.StartSequence(f.ticker.WaitOnce());
        // Stopping one frame short proves the wait is not early, and the single frame after it
        // proves it is not late.
        f.Frames(c.framesUntilDone - 1);
        EXPECT_EQ(f.ticker.done, 0) << "realtime " << c.realtime << " scale " << c.scale;
        f.Frames(1);
        EXPECT_EQ(f.ticker.done, 1) << "realtime " << c.realtime << " scale " << c.scale;
    }
    Fixture paused;
    paused.world.time().timeScale = 0;
    paused.ticker.StartSequence(paused.ticker.WaitOnce());
    paused.Frames(50);
    EXPECT_EQ(paused.ticker.done, 0) << "a scaled wait holds while time stands still";
}

TEST(Sequence, SeveralRunSideBySideAndNestedOnesFinishFirst) {
    Fixture f;
    f.ticker.StartSequence(f.ticker.Tick());
    f.ticker.StartSequence(f.ticker.Outer());
    f.Frames(1);
    EXPECT_EQ(f.ticker.done, 0);
    f.Frames(1);
    // Inner's two-frame wait ends here and Outer goes on within the same frame, with no extra
    // frame lost to the nesting.
    EXPECT_EQ(f.ticker.done, 11);
    EXPECT_EQ(f.ticker.ticks, 2);
    EXPECT_EQ(f.world.sequences().CountFor(f.ticker), 1u);
}

TEST(Sequence, StopAllFromInsideEndsAtTheNextWait) {
    Fixture f;
    f.ticker.StartSequence(f.ticker.StopsItself());
    f.ticker.StartSequence(f.ticker.Tick());
    f.Frames(3);
    // 1 means the code after the stop ran but the part behind the next wait did not. 101 would
    // mean the stop was ignored.
    EXPECT_EQ(f.ticker.done, 1);
    // The stop falls in the first frame, so Tick may get that frame's tick or none; either is
    // accepted.
    EXPECT_LE(f.ticker.ticks, 1);
    EXPECT_EQ(f.world.sequences().Count(), 0u);
}

TEST(Sequence, AnExceptionEndsOnlyThatSequenceWithALogLine) {
    Fixture f;
    f.ticker.StartSequence(f.ticker.Throws());
    f.ticker.StartSequence(f.ticker.Tick());
    f.Frames(3);
    EXPECT_TRUE(f.world.log().Contains("boom"));
    EXPECT_EQ(f.ticker.ticks, 3);
}

TEST(Sequence, UntilAndOneStoppedByHandle) {
    Fixture f;
    bool ready = false;
    // The coroutine reaches ready and f through the lambda's captures, so the lambda must be a
    // named local that outlives the sequence. A temporary would leave the captures dangling after
    // the first wait.
    auto waiter = [&]() -> Sequence {
        co_await Until([&] { return ready; });
        f.ticker.done = 7;
    };
    f.ticker.StartSequence(waiter());
    SequenceHandle tick = f.ticker.StartSequence(f.ticker.Tick());
    f.Frames(2);
    EXPECT_EQ(f.ticker.done, 0);
    ready = true;
    f.ticker.StopSequence(tick);
    f.Frames(1);
    EXPECT_EQ(f.ticker.done, 7);
    EXPECT_EQ(f.ticker.ticks, 2);
}

TEST(Sequence, RefusesToStartOnAnInactiveObject) {
    Fixture f;
    f.ticker.gameObject().SetActive(false);
    // A refused start gives a handle that tests false, and leaves a log line.
    EXPECT_FALSE(f.ticker.StartSequence(f.ticker.Tick()));
    EXPECT_TRUE(f.world.log().Contains("couldn't be started"));
}

namespace {
// Asks for a scene switch that frees this very object, then keeps using itself.
class SceneLeaver : public Component {
public:
    int steps = 0;
    bool loadInAwake = false;
    void Awake() override {
        if (loadInAwake) LoadNext();
    }
    Sequence LoadThenCount() {
        LoadNext();
        ++steps;
        co_await NextFrame();
        steps += 100;
    }
    // The increment after the load writes to the very object the new scene replaces, so it relies
    // on the switch being put off.
    void LoadNext() {
        GetWorld().sceneManager().LoadSceneFromJson("Next", {{"objects", nlohmann::json::array()}},
                                                    "next.json");
        ++steps;
    }
};
}  // namespace

TEST(Sequence, ASceneSwitchAskedForByTheCodeItFreesWaitsForTheFrameEnd) {
    // From a running sequence, or from an object woken by another switch, switching at once
    // would free the caller under its own feet.
    World world{WorldOptions{.logToConsole = false}};
    // Registering the type and its field lets the JSON scene below create the component by name
    // and set loadInAwake before Awake reads it.
    world.registry()
        .Register<SceneLeaver>("SceneLeaver")
        .Field("loadInAwake", &SceneLeaver::loadInAwake);
    SceneLeaver& leaver = world.CreateGameObject("leaver").AddComponent<SceneLeaver>();
    // The plain reference dangles after the switch, so ref is what tells whether the object still
    // lives.
    Ref<SceneLeaver> ref(&leaver);
    leaver.StartSequence(leaver.LoadThenCount());
    EXPECT_EQ(world.sceneManager().activeSceneName(), "Untitled");
    // One step comes from LoadNext and one from the line after it, both while the old scene is
    // still active.
    EXPECT_EQ(leaver.steps, 2);
    world.Step(0.1f);
    EXPECT_EQ(world.sceneManager().activeSceneName(), "Next");
    EXPECT_FALSE(ref) << "the switch took the sequence's object, and the sequence with it";

    nlohmann::json waking = {
        {"objects",
         {{{"name", "w"}, {"components", {{{"type", "SceneLeaver"}, {"loadInAwake", true}}}}}}}};
    // Called from outside any scene code, this switch happens at once. The woken object's own
    // request for "Next" is held until the coming Step.
    ASSERT_TRUE(world.sceneManager().LoadSceneFromJson("Waking", waking, "waking.json"));
    EXPECT_EQ(world.sceneManager().activeSceneName(), "Waking");
    world.Step(0.1f);
    EXPECT_EQ(world.sceneManager().activeSceneName(), "Next");
}
