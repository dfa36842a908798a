// The frame order is part of the engine's contract; this pins it down.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/engine/World.h"

using namespace vx;

namespace {

// Records callbacks as text while a World is stepped, then compares the whole list with the
// expected order. Trace lives in the World's own statics, so components and subsystems write to
// one list and each World starts with an empty one. Recorder notes the component callbacks and
// three kinds of sequence wait, PhaseProbe notes the subsystem hooks around them. Later tests use
// smaller components to pin down what happens when objects are added, enabled, freed or replaced
// in the middle of a frame.
struct Trace {
    std::vector<std::string> events;
};

class Recorder : public Component {
public:
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    // The sequences begin here, so their first waits are already in place for the physics step and
    // the end of the same frame.
    void Start() override {
        Note("Start");
        StartSequence(Frames());
        StartSequence(Physics());
        StartSequence(End());
    }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnGUI() override { Note("OnGUI"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

    // Waits before it notes, so starting the sequence adds no entry; an entry marks a resumption.
    // The other two are built the same way.
    Sequence Frames() {
        for (;;) {
            co_await NextFrame();
            Note("sequence");
        }
    }
    Sequence Physics() {
        for (;;) {
            co_await NextPhysicsStep();
            Note("after physics step");
        }
    }
    Sequence End() {
        for (;;) {
            co_await EndOfFrame();
            Note("end of frame");
        }
    }
    void Note(const char* what) { GetWorld().Statics<Trace>().events.push_back(what); }
};

// Shows where the subsystem hooks fall between the component callbacks, since both write to the
// same trace. It keeps a reference to the World it is added to.
class PhaseProbe : public WorldSubsystem {
public:
    explicit PhaseProbe(World& w) : w_(w) {}
    void OnInputSampled() override { Note("input"); }
    void OnDispatchNetwork() override { Note("network in"); }
    void OnPhysicsStep(float) override { Note("physics world"); }
    void OnPhysicsContacts() override { Note("contacts"); }
    void OnSerializeNetwork() override { Note("network out"); }
    void OnFrameEnd() override { Note("frame end"); }
    void Note(const char* what) { w_.Statics<Trace>().events.push_back(what); }
    World& w_;
};

}  // namespace

TEST(FrameOrder, RunsEveryPhaseInTheDocumentedOrder) {
    World world(WorldOptions{.name = "order", .logToConsole = false});
    world.AddSubsystem<PhaseProbe>(world);
    auto& trace = world.Statics<Trace>().events;
    world.CreateGameObject("probe").AddComponent<Recorder>();
    // Awake and OnEnable run inside AddComponent, before a frame is stepped.
    EXPECT_EQ(trace, (std::vector<std::string>{"Awake", "OnEnable"}));
    trace.clear();

    world.Step(0.02f);  // exactly one physics step
    // Start comes ahead of the first FixedUpdate. "sequence" is absent, because NextFrame, awaited
    // in this frame's Start, is not due until the following one.
    EXPECT_EQ(trace, (std::vector<std::string>{"input", "network in", "Start", "FixedUpdate",
                                               "physics world", "contacts", "after physics step",
                                               "Update", "LateUpdate", "network out", "OnGUI",
                                               "end of frame", "frame end"}));
    trace.clear();

    world.Step(0.02f);
    // Start is gone, and the sequence resumes between Update and LateUpdate.
    EXPECT_EQ(trace, (std::vector<std::string>{"input", "network in", "FixedUpdate",
                                               "physics world", "contacts", "after physics step",
                                               "Update", "sequence", "LateUpdate", "network out",
                                               "OnGUI", "end of frame", "frame end"}));
}

TEST(FrameOrder, PausedMessageQueueSkipsOnlyNetworkDispatch) {
    World world(WorldOptions{.name = "order", .logToConsole = false});
    world.AddSubsystem<PhaseProbe>(world);
    world.isMessageQueueRunning = false;
    world.Step(0.02f);
    auto& trace = world.Statics<Trace>().events;
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "network in"), 0);
    // Outgoing data is still written while incoming messages are held back.
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "network out"), 1);
}

TEST(FrameOrder, PhysicsStepsFollowAccumulatedScaledTime) {
    struct Case {
        float frame, scale;
        int steps;
    };
    // With a physics step of 0.02 s: a 0.05 s frame gives two steps with 0.01 s left over, 0.04 s
    // at half speed gives one, and 0.01 s or a scale of zero gives none.
    for (Case c :
         {Case{0.02f, 1, 1}, {0.05f, 1, 2}, {0.01f, 1, 0}, {0.04f, 0.5f, 1}, {0.1f, 0, 0}}) {
        World world(WorldOptions{.logToConsole = false});
        world.time().timeScale = c.scale;
        world.Step(c.frame);
        EXPECT_EQ(world.time().physicsStepCount, c.steps) << c.frame << " s at scale " << c.scale;
    }
    World world(WorldOptions{.logToConsole = false});
    // A hundred frames of 0.01 s make 1 s, so 50 steps. A single such frame is too short for one,
    // so the count is right only if the remainder is kept.
    for (int i = 0; i < 100; ++i) world.Step(0.01f);
    EXPECT_EQ(world.time().physicsStepCount, 50) << "the remainder carries over between frames";
}

TEST(FrameOrder, ComponentAddedDuringUpdateStartsNextFrameBeforeItsFirstUpdate) {
    World world(WorldOptions{.logToConsole = false});
    struct Spawner : Component {
        bool spawned = false;
        void Update() override {
            // Added while the World is walking its Updates; the flag keeps it to one Recorder.
            if (!spawned) gameObject().AddComponent<Recorder>();
            spawned = true;
        }
    };
    world.CreateGameObject("s").AddComponent<Spawner>();
    // Frames of 0.005 s are too short for a physics step even when two are added up, so no
    // FixedUpdate gets between Start and Update.
    world.Step(0.005f);
    auto& trace = world.Statics<Trace>().events;
    EXPECT_EQ(trace, (std::vector<std::string>{"Awake", "OnEnable"}))
        << "no callbacks before Start";
    trace.clear();
    world.Step(0.005f);
    ASSERT_GE(trace.size(), 2u);
    EXPECT_EQ(trace[0], "Start");
    EXPECT_EQ(trace[1], "Update");
}

namespace {

// Notes its object's Update and OnDestroy in the World's trace.
struct Traced : Component {
    void Update() override { Note("Update"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void Note(const std::string& what) {
        GetWorld().Statics<Trace>().events.push_back(gameObject().name() + " " + what);
    }
};

// On its first Update, loads a scene at once or destroys `victim` at once.
struct MidFrame : Component {
    bool load = false;
    Ref<GameObject> victim;
    bool done = false;
    void Update() override {
        // std::exchange sets the flag and returns its old value, so the action runs on the first
        // Update and not again.
        if (std::exchange(done, true)) return;
        if (load)
            EXPECT_TRUE(GetWorld().sceneManager().LoadSceneNow("Next"));
        else
            GetWorld().DestroyImmediate(*victim);
    }
};

}  // namespace

// The builder calls stay with the content loader and the scene manager.
static_assert(!std::is_default_constructible_v<BuildKey>);

TEST(LockedFrame, ImmediateLoadOrDestroyFromAnUpdateWaitsForTheFrameEnd) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("vx-locked-" + std::to_string(::getpid()));
    fs::create_directories(dir / "scenes");
    std::ofstream(dir / "scenes/Next.json") << R"({"objects": [{"name": "Fresh"}]})";

    // Both ways end with Early destroyed: the load drops its scene, the other call names it as the
    // victim. The expected trace is therefore the same.
    for (bool load : {true, false}) {
        SCOPED_TRACE(load ? "LoadSceneNow" : "DestroyImmediate");
        World world(
            WorldOptions{.name = "locked", .contentDir = dir.string(), .logToConsole = false});
        auto& trace = world.Statics<Trace>().events;
        GameObject& early = world.CreateGameObject("Early");
        early.AddComponent<Traced>();
        auto& actor = world.CreateGameObject("Actor").AddComponent<MidFrame>();
        actor.load = load;
        actor.victim = Ref<GameObject>(&early);
        // Walked after the actor, and survives the load: the walk must not lose it.
        GameObject& keeper = world.CreateGameObject("Keeper");
        keeper.AddComponent<Traced>();
        world.DontDestroyOnLoad(keeper);
        // Early may be freed during the step, so it is checked through a Ref and not through the
        // plain reference.
        Ref<GameObject> earlyRef(&early), keeperRef(&keeper);

        world.Step(0.01f);
        // Keeper is updated after the actor's call and before Early's OnDestroy, which shows that
        // the destruction waited for the walk to finish.
        EXPECT_EQ(trace,
                  (std::vector<std::string>{"Early Update", "Keeper Update", "Early OnDestroy"}));
        EXPECT_FALSE(earlyRef);
        ASSERT_TRUE(keeperRef);
        EXPECT_EQ(world.ActiveScene().name(), load ? "Next" : "Untitled");
        // "Fresh" belongs to the new scene, so it exists only in the load case.
        EXPECT_EQ(world.Find("Fresh") != nullptr, load);

        // Outside a frame nothing walks: the destruction is immediate.
        world.DestroyImmediate(keeper);
        EXPECT_FALSE(keeperRef);
    }
    fs::remove_all(dir);
}

TEST(Listeners, AreTheTypesThatOverrideTheCallback) {
    struct Listener : Component {
        void OnJoinedRoom() override {}
    };
    // Overrides nothing itself, but the callback it inherits still counts.
    struct Inherits : Listener {};
    struct Deaf : Component {
        void Update() override {}
    };
    World world(WorldOptions{.logToConsole = false});
    GameObject& go = world.CreateGameObject("a");
    go.AddComponent<Deaf>();
    auto& listener = go.AddComponent<Listener>();
    auto& inherits = go.AddComponent<Inherits>();
    // Has the callback, but its object is inactive, so it must not be heard.
    world.CreateGameObject("off").AddComponent<Listener>().gameObject().SetActive(false);

    std::vector<Component*> heard;
    world.ForEachListener(Callback::OnJoinedRoom, [&](Component& c) { heard.push_back(&c); });
    // The listeners come in the order they were added.
    EXPECT_EQ(heard, (std::vector<Component*>{&listener, &inherits}));
    heard.clear();
    world.ForEachListener(Callback::OnLeftRoom, [&](Component& c) { heard.push_back(&c); });
    EXPECT_TRUE(heard.empty());
}

TEST(Listeners, FreedObjectsGetNoCallbackWhateverTheBatchSize) {
    // Freed trees leave the callback lists in sweeps of many: one freed alone and a crowd freed
    // in one frame must both fall silent at once, and one freed before its Start never starts.
    struct Counted : Component {
        // Counters owned by the test, so they can be read after the component is freed. They must
        // be set before the first frame, as Start and Update dereference them.
        int* updates = nullptr;
        int* starts = nullptr;
        void Start() override { ++*starts; }
        void Update() override { ++*updates; }
        void OnJoinedRoom() override {}
    };
    // One object and several hundred, so that both a small and a large batch are covered.
    for (int crowd : {1, 600}) {
        SCOPED_TRACE(crowd);
        World world(WorldOptions{.logToConsole = false});
        int updates = 0, starts = 0;
        auto add = [&](const char* name) -> Counted& {
            auto& c = world.CreateGameObject(name).AddComponent<Counted>();
            c.updates = &updates;
            c.starts = &starts;
            return c;
        };
        std::vector<Ref<GameObject>> doomed;
        for (int i = 0; i < crowd; ++i) doomed.emplace_back(&add("d").gameObject());
        auto& keeper = add("k");
        world.Step(0.02f);
        // The keeper adds one: 601 updates for a crowd of 600.
        EXPECT_EQ(updates, crowd + 1);

        for (auto& d : doomed) world.Destroy(*d);
        world.Step(0.02f);  // the destroyed still run this frame, freed at its end
        world.DestroyImmediate(add("u").gameObject());  // freed before its first frame
        // Cleared only now, because the destroyed objects still updated in the frame above.
        updates = starts = 0;
        for (int i = 0; i < 3; ++i) world.Step(0.02f);
        // Three frames with one live component; a freed one still listed would raise the count.
        EXPECT_EQ(updates, 3) << "only the keeper";
        EXPECT_EQ(starts, 0);
        std::vector<Component*> heard;
        world.ForEachListener(Callback::OnJoinedRoom, [&](Component& c) { heard.push_back(&c); });
        // The listener list must forget the freed objects too, not just the update list.
        EXPECT_EQ(heard, (std::vector<Component*>{&keeper}));
    }
}

TEST(FrameOrder, AStartThatEnablesOthersStartsTheLaterOnesInTheSamePass) {
    struct Step : Component {
        std::vector<Component*> wakes;
        void Start() override {
            Note("Start");
            for (Component* c : wakes) c->SetEnabled(true);
        }
        void Update() override { Note("Update"); }
        void Note(const std::string& what) {
            GetWorld().Statics<Trace>().events.push_back(what + " " + gameObject().name());
        }
    };
    World world(WorldOptions{.logToConsole = false});
    auto add = [&](const char* name, bool on) -> Step& {
        auto& s = world.CreateGameObject(name).AddComponent<Step>();
        // Disabled before a frame has run, so no Start has happened yet and it is still owed once
        // the component is enabled.
        s.SetEnabled(on);
        return s;
    };
    Step& before = add("before", false);
    Step& waker = add("waker", true);
    Step& after = add("after", false);
    // One target was created earlier than the waker and one later, to show both sides of the pass.
    waker.wakes = {&before, &after};
    auto& trace = world.Statics<Trace>().events;
    world.Step(0.005f);
    // Starts run in creation order. "after" still lies ahead when the waker enables it, so it
    // joins this pass; "before" has been passed, and without a Start it gets no Update either.
    EXPECT_EQ(trace, (std::vector<std::string>{"Start waker", "Start after", "Update waker",
                                               "Update after"}));
    trace.clear();
    world.Step(0.005f);
    // "before" catches up one frame later, and its Update takes its place by creation order, ahead
    // of the waker.
    EXPECT_EQ(trace, (std::vector<std::string>{"Start before", "Update before", "Update waker",
                                               "Update after"}));
}
