// Scene objects, handles, deferred destruction, lookups, and Worlds that share nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <type_traits>

#include "platform/engine/World.h"

using namespace vx;

namespace {
// Builds small scenes in throwaway worlds and checks how objects, components, handles and lookups
// behave as things are created, moved, switched off, copied and destroyed. Destruction is the
// thread through many tests: Destroy only marks its target, and the next Step removes it and
// empties the handles to it, so checks are placed on both sides of a Step. Fast lookups are
// compared with a plain walk of the scene, which serves as the reference answer. The small
// component types exist to be found, counted or watched while they die.
struct Health : Component {
    int hp = 100;
    // Null means nobody is watching. When set, the bool it points to must still be alive when
    // OnDestroy runs.
    bool* destroyedFlag = nullptr;
    void OnDestroy() override {
        if (destroyedFlag) *destroyedFlag = true;
    }
};
struct Marker : Component {};
struct Beacon : Component {};
struct LoudBeacon : Beacon {};

// Returns the World as a temporary, so the caller's variable is built in place and nothing is
// copied or moved.
World NewWorld(const char* name = "w") {
    return World(WorldOptions{.name = name, .logToConsole = false});
}
}  // namespace

// Trivially copyable also means no custom destructor, so a handle cannot count its copies.
static_assert(std::is_trivially_copyable_v<Ref<GameObject>>, "handles are cheap to copy");

TEST(Ref, TestsEmptyAtTheEndOfTheFrameNotBefore) {
    World w{WorldOptions{.logToConsole = false}};
    GameObject& go = w.CreateGameObject("victim");
    bool destroyed = false;
    Health& h = go.AddComponent<Health>();
    h.destroyedFlag = &destroyed;
    Ref<GameObject> obj(&go);
    Ref<Health> comp(&h);
    // Only marks the object: both handles still test true and IsDestroying reports the mark until
    // Step ends the frame.
    w.Destroy(go);
    EXPECT_TRUE(obj) << "still there until the frame ends";
    EXPECT_TRUE(comp);
    EXPECT_TRUE(go.IsDestroying());
    w.Step(0.01f);
    EXPECT_FALSE(obj);
    EXPECT_FALSE(comp);
    EXPECT_TRUE(destroyed);
    // Going through an emptied handle throws instead of touching the component that is gone.
    EXPECT_THROW(comp->hp = 1, EmptyRefError);
    EXPECT_EQ(w.ActiveScene().ObjectCount(), 0u);
}

TEST(Ref, ReusedSlotsDoNotRevalidateOldHandles) {
    World w{WorldOptions{.logToConsole = false}};
    Ref<GameObject> old(&w.CreateGameObject("a"));
    w.Destroy(*old);
    w.Step(0.01f);
    // The new object may take the place the first one left, yet the old handle must stay empty and
    // not start pointing at "b".
    GameObject& fresh = w.CreateGameObject("b");
    EXPECT_FALSE(old);
    EXPECT_EQ(Ref<GameObject>(&fresh)->name(), "b");
}

TEST(GameObjects, DestroyingAParentTakesItsChildrenAndDelayedDestroyWaits) {
    World w{WorldOptions{.logToConsole = false}};
    GameObject& parent = w.CreateGameObject("p");
    Ref<GameObject> child(&w.CreateGameObject("c", &parent.transform()));
    Ref<GameObject> later(&w.CreateGameObject("later"));
    // After the first step 0.1 s have passed, so the object is still there; five more steps bring
    // the total to 0.6 s, past the 0.5 s delay.
    w.Destroy(*later, 0.5f);
    w.Destroy(parent);
    w.Step(0.1f);
    EXPECT_FALSE(child);
    EXPECT_TRUE(later);
    for (int i = 0; i < 5; ++i) w.Step(0.1f);
    EXPECT_FALSE(later);
}

TEST(GameObjects, DeactivatingAParentDisablesChildrenAndLookupsSkipThem) {
    World w{WorldOptions{.logToConsole = false}};
    GameObject& root = w.CreateGameObject("Root");
    GameObject& child = w.CreateGameObject("Child", &root.transform());
    child.SetTag("Player");
    child.AddComponent<Marker>();
    EXPECT_EQ(w.Find("Root/Child"), &child);
    EXPECT_EQ(w.FindWithTag("Player"), &child);
    EXPECT_NE(w.FindObjectOfType<Marker>(), nullptr);

    root.SetActive(false);
    // The child's own switch is untouched; only the state that takes its parents into account
    // turns false. Waking the root therefore needs no memory of what each child was.
    EXPECT_TRUE(child.activeSelf());
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_EQ(w.Find("Child"), nullptr);
    EXPECT_EQ(w.FindWithTag("Player"), nullptr);
    EXPECT_EQ(w.FindObjectOfType<Marker>(), nullptr);
    EXPECT_NE(w.FindObjectOfType<Marker>(true), nullptr) << "inactive ones when asked";
    EXPECT_EQ(root.transform().Find("Child"), &child.transform())
        << "transform lookups see inactive children";
    EXPECT_NE(root.GetComponentInChildren<Marker>(true), nullptr);
    EXPECT_EQ(root.GetComponentInChildren<Marker>(), nullptr);
}

TEST(GameObjects, TagLookupsFollowRetagsDestructionAndSceneOrder) {
    World w{WorldOptions{.logToConsole = false}};
    GameObject& a = w.CreateGameObject("a");
    GameObject& b = w.CreateGameObject("b");
    GameObject& c = w.CreateGameObject("c");
    for (GameObject* o : {&c, &a, &b}) o->SetTag("Remote");  // tagged out of creation order
    using List = std::vector<GameObject*>;
    // Scene order decides, not the order of tagging, which was c, a, b.
    EXPECT_EQ(w.FindGameObjectsWithTag("Remote"), (List{&a, &b, &c}));
    EXPECT_EQ(w.FindWithTag("Remote"), &a);

    w.DontDestroyOnLoad(c);  // the kept scene comes first
    EXPECT_EQ(w.FindWithTag("Remote"), &c);
    a.SetTag("Player");
    EXPECT_EQ(w.FindGameObjectsWithTag("Remote"), (List{&c, &b}));
    EXPECT_EQ(w.FindWithTag("Player"), &a);
    // By now a is tagged Player while b and c are Remote, so no object is left without a tag until
    // c is set back below.
    EXPECT_EQ(w.FindWithTag("Untagged"), nullptr);
    c.SetTag("Untagged");
    EXPECT_EQ(w.FindWithTag("Untagged"), &c);

    w.Destroy(b);
    // Since a and c have been retagged, b is the last Remote object, and its pending destruction
    // does not hide it yet.
    EXPECT_EQ(w.FindWithTag("Remote"), &b) << "found until the frame ends, as before";
    w.Step(0.02f);
    EXPECT_EQ(w.FindWithTag("Remote"), nullptr);
    // A tag whose last holder has gone must work again for a new object, without the destroyed b
    // showing up in the list.
    GameObject& d = w.CreateGameObject("d");
    d.SetTag("Remote");
    EXPECT_EQ(w.FindGameObjectsWithTag("Remote"), (List{&d}));
}

TEST(GameObjects, WorldPoseFollowsTheParentAndReparentingKeepsIt) {
    World w{WorldOptions{.logToConsole = false}};
    GameObject& parent = w.CreateGameObject("p");
    parent.transform().SetPosition({10, 0, 0});
    parent.transform().SetRotation(math::Euler(0, 90, 0));
    GameObject& child = w.CreateGameObject("c", &parent.transform());
    child.transform().SetLocalPosition({0, 0, 1});
    // The parent's yaw of 90 turns the local offset (0, 0, 1) into (1, 0, 0); added to the
    // parent's (10, 0, 0) this gives x = 11 and z = 0.
    Vector3 p = child.transform().position();
    EXPECT_NEAR(p.x, 11, 1e-5);
    EXPECT_NEAR(p.z, 0, 1e-5);
    // Without a second argument, SetParent keeps the world pose, so the local values have to take
    // over what the parent contributed: position x 11 and yaw 90.
    child.transform().SetParent(nullptr);
    EXPECT_NEAR(child.transform().position().x, 11, 1e-5);
    EXPECT_NEAR(child.transform().eulerAngles().y, 90, 1e-3);
    EXPECT_EQ(child.GetComponentInParent<Marker>(), nullptr);
}


// World poses are kept between reads: every change above a deep object, read or not since,
// must still reach it, and its stamp must grow with each.
TEST(GameObjects, KeptWorldPosesFollowEveryChangeAboveThem) {
    World w{WorldOptions{.logToConsole = false}};
    GameObject& root = w.CreateGameObject("root");
    GameObject& mid = w.CreateGameObject("mid", &root.transform());
    GameObject& leaf = w.CreateGameObject("leaf", &mid.transform());
    GameObject& other = w.CreateGameObject("other", &root.transform());
    mid.transform().SetLocalPosition({0, 1, 0});
    leaf.transform().SetLocalPosition({0, 0, 2});
    Transform& t = leaf.transform();
    // Compares position() and forward() with the same values worked out from the matrix. The
    // origin goes in with w = 1 so that translation counts, the Z axis with w = 0 so that it does
    // not, and normalizing removes the scale.
    auto expectFresh = [&](const char* step) {
        SCOPED_TRACE(step);
        Vector3 want = Vector3(t.localToWorldMatrix() * glm::vec4(0, 0, 0, 1));
        Vector3 got = t.position();
        EXPECT_NEAR(glm::length(got - want), 0, 1e-4f);
        Vector3 f = t.forward(), wantF = glm::normalize(
                                     Vector3(t.localToWorldMatrix() * glm::vec4(0, 0, 1, 0)));
        EXPECT_NEAR(glm::length(f - wantF), 0, 1e-4f);
    };
    expectFresh("as built");
    uint64_t stamp = t.chainStamp();
    // The changes add up: each starts from the state the one before left. They touch the root, the
    // middle and the leaf's own parent link, and the last moves an object that was not above the
    // leaf at the start.
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"root moved", [&] { root.transform().SetPosition({5, 0, -3}); }},
        {"mid turned", [&] { mid.transform().SetLocalEulerAngles({0, 90, 0}); }},
        {"root scaled", [&] { root.transform().SetLocalScale({2, 2, 2}); }},
        {"root turned", [&] { root.transform().Rotate({30, 0, 0}); }},
        {"leaf moved under a new parent",
         [&] { leaf.transform().SetParent(&other.transform(), false); }},
        {"its new parent moved", [&] { other.transform().SetLocalPosition({-1, 4, 0}); }},
    };
    for (const auto& [step, change] : changes) {
        change();
        // The stamp is checked before any pose is read, so its growth cannot depend on someone
        // reading the pose first.
        EXPECT_GT(t.chainStamp(), stamp) << step;
        stamp = t.chainStamp();
        expectFresh(step);
        EXPECT_EQ(t.chainStamp(), stamp) << "reading changes nothing: " << step;
    }
    // The root's scale of 2 still reaches the leaf through its new parent, as both branches hang
    // under the root. Setting it back to 1 must show at once in the next read.
    EXPECT_NEAR(t.lossyScale().x, 2, 1e-5);
    root.transform().SetLocalScale({1, 1, 1});
    EXPECT_NEAR(t.lossyScale().x, 1, 1e-5);
}
TEST(GameObjects, CopiesRemapReferencesInsideTheTreeOnly) {
    World w{WorldOptions{.logToConsole = false}};
    // One reference will point inside the copied tree and one outside it, with a plain number
    // beside them to show that ordinary values are copied as they are.
    struct Aim : Component {
        Ref<Transform> muzzle;
        Ref<GameObject> outside;
        float range = 0;
    };
    w.registry()
        .Register<Aim>("Aim")
        .Field("muzzle", &Aim::muzzle)
        .Field("outside", &Aim::outside)
        .Field("range", &Aim::range);
    GameObject& gun = w.CreateGameObject("Gun");
    GameObject& muzzle = w.CreateGameObject("Muzzle", &gun.transform());
    GameObject& target = w.CreateGameObject("Target");
    Aim& aim = gun.AddComponent<Aim>();
    aim.muzzle = &muzzle.transform();
    aim.outside = &target;
    aim.range = 42;
    GameObject& copy = w.Instantiate(gun, Vector3(5, 0, 0));
    Aim* copied = copy.GetComponent<Aim>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->range, 42);
    // The copy must aim at its own Muzzle child. Had the reference been copied unchanged, it would
    // still point at the original gun's child.
    EXPECT_EQ(copied->muzzle.Get(), copy.transform().Find("Muzzle"));
    // Target is not part of the copied tree and has no counterpart there, so the reference stays
    // on the original object.
    EXPECT_EQ(copied->outside.Get(), &target);
    EXPECT_EQ(copy.transform().position().x, 5);
}

TEST(GameObjects, LookupsByClassGiveTheSameAnswerEveryTime) {
    // Cast answers are remembered per type: hits stay hits, misses stay misses, subclasses count.
    World w = NewWorld();
    GameObject& go = w.CreateGameObject("go");
    go.AddComponent<Marker>();
    LoudBeacon& loud = go.AddComponent<LoudBeacon>();
    GameObject& plain = w.CreateGameObject("plain");
    Beacon& beacon = plain.AddComponent<Beacon>();
    // The second round repeats each question, so an answer kept from the first round is tested as
    // well as a fresh one.
    for (int round = 0; round < 2; ++round) {
        // This object holds no plain Beacon; the hit comes from LoudBeacon, which derives from it.
        EXPECT_EQ(go.GetComponent<Beacon>(), &loud);
        EXPECT_EQ(plain.GetComponent<Beacon>(), &beacon);
        // The relation does not run the other way: a plain Beacon must not be taken for a
        // LoudBeacon, even after lookups for both types.
        EXPECT_EQ(plain.GetComponent<LoudBeacon>(), nullptr);
        EXPECT_EQ(plain.GetComponent<Marker>(), nullptr);
        EXPECT_EQ(w.FindObjectsOfType<Beacon>().size(), 2u);
    }
}

TEST(GameObjects, LookupsByClassFindWhatTheSceneWalkFindsInItsOrder) {
    // Every way a component comes, wakes, sleeps, moves or goes, checked against a full walk.
    World w = NewWorld();
    w.registry().Register<Beacon>("Beacon");
    // The walk over every object in scene order that the lists stand in for.
    auto walk = [&](bool includeInactive) {
        std::vector<Beacon*> out;
        w.ForEachObject([&](GameObject& o) {
            // An object asleep through a parent counts as inactive too. The component's own
            // enabled switch is tested separately below, since an active object can hold a
            // disabled component.
            if (!includeInactive && !o.activeInHierarchy()) return;
            for (auto& c : o.components())
                if (auto* b = dynamic_cast<Beacon*>(c.get());
                    b && !c->IsDestroying() && (includeInactive || c->enabled()))
                    out.push_back(b);
        });
        return out;
    };
    // Checks three lookups against the walk, with and without inactive ones: the full list in
    // order, the first hit or null, and the unordered list.
    auto same = [&](const char* when) {
        for (bool inactive : {false, true}) {
            std::vector<Beacon*> expected = walk(inactive);
            EXPECT_EQ(w.FindObjectsOfType<Beacon>(inactive), expected) << when;
            EXPECT_EQ(w.FindObjectOfType<Beacon>(inactive),
                      expected.empty() ? nullptr : expected.front())
                << when;
            std::vector<Beacon*> any = w.FindObjectsOfTypeUnordered<Beacon>(inactive);
            // The unordered lookup promises no order, so both lists are sorted by address. This
            // has to come last, because it destroys the scene order in expected that the two
            // checks above rely on.
            std::sort(any.begin(), any.end());
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(any, expected) << when;
        }
    };
    GameObject& sleeper = w.CreateGameObject("sleeper");
    // Put to sleep before the component is added, so the Beacon never sees its object active until
    // later in the test.
    sleeper.SetActive(false);
    sleeper.AddComponent<Beacon>();
    GameObject& parent = w.CreateGameObject("parent");
    parent.SetActive(false);
    parent.AddComponent<Beacon>();
    GameObject& child = w.CreateGameObject("child", &parent.transform());
    child.AddComponent<LoudBeacon>();
    Beacon& off = w.CreateGameObject("off").AddComponent<Beacon>();
    off.SetEnabled(false);
    GameObject& late = w.CreateGameObject("late");
    late.AddComponent<Marker>();
    // Runs a frame before late gets its Beacons, so they join an object that has already been
    // through a step.
    w.Step(0.01f);
    same("created asleep, under a sleeping parent, disabled");
    // None of the four counts as active: one object sleeps, the parent sleeps, the child sleeps
    // with its parent, and the last component is disabled.
    EXPECT_EQ(w.FindObjectsOfType<Beacon>().size(), 0u);

    sleeper.SetActive(true);
    parent.SetActive(true);
    off.SetEnabled(true);
    Beacon& added = late.AddComponent<Beacon>();
    late.AddComponent<LoudBeacon>();
    w.DontDestroyOnLoad(late);
    // Detached before it is kept across loads, which also saves it when the parent is destroyed
    // below.
    child.transform().SetParent(nullptr);
    w.DontDestroyOnLoad(child);
    same("woken, enabled, added after Awake, kept across loads");
    // Six: one each on sleeper, parent, child and off, plus the Beacon and the LoudBeacon on late.
    EXPECT_EQ(w.FindObjectsOfType<Beacon>().size(), 6u);

    // Destroys a single component here and a whole object next; late keeps its LoudBeacon.
    w.Destroy(added);
    w.Destroy(parent);
    same("going at the frame's end");
    w.Step(0.01f);
    same("gone");
    // Left are the components on sleeper, child and off, and the LoudBeacon on late.
    EXPECT_EQ(w.FindObjectsOfType<Beacon>().size(), 4u);

    // A scene switch frees the old scene; a broken scene built halfway leaves nothing behind.
    nlohmann::json scene = {{"objects", {{{"name", "A"}, {"components", {{{"type", "Beacon"}}}}}}}};
    // Loading replaces the scene that held sleeper and off, while child and late were marked to
    // stay, so the lists must drop some entries and keep others.
    ASSERT_TRUE(w.sceneManager().LoadSceneFromJson("S", scene, "s.json"));
    same("after a scene switch");
    nlohmann::json broken = {{"objects",
                              {{{"name", "A"}, {"components", {{{"type", "Beacon"}}}}},
                               {{"name", "B"}, {"components", {{{"type", "NoSuchType"}}}}}}}};
    w.sceneManager().LoadSceneFromJson("Broken", broken, "broken.json");
    same("after a broken scene");
}

TEST(GameObjects, TheFirstInChildrenIsTheFirstOfTheDepthFirstWalk) {
    // Few candidates are answered from the lists per type, many by the walk: the same answer.
    for (int crowd : {0, 80}) {
        World w = NewWorld();
        // The crowd stands outside the tree under top. It adds 80 candidates of the type without
        // changing which answer is right.
        for (int i = 0; i < crowd; ++i) w.CreateGameObject("crowd").AddComponent<Beacon>();
        GameObject& top = w.CreateGameObject("top");
        top.AddComponent<Marker>();
        GameObject& a = w.CreateGameObject("a", &top.transform());
        GameObject& a1 = w.CreateGameObject("a1", &a.transform());
        GameObject& b = w.CreateGameObject("b", &top.transform());
        Beacon& deep = a1.AddComponent<Beacon>();
        Beacon& later = b.AddComponent<Beacon>();
        // Takes the first entry of the full list as the right answer. Starting from top, a and b
        // covers a deep hit, a hit one level down and one on the starting object itself.
        auto check = [&](const char* when) {
            for (GameObject* from : {&top, &a, &b})
                for (bool inactive : {false, true}) {
                    auto all = from->GetComponentsInChildren<Beacon>(inactive);
                    EXPECT_EQ(from->GetComponentInChildren<Beacon>(inactive),
                              all.empty() ? nullptr : all.front())
                        << when << " from " << from->name() << " crowd " << crowd;
                }
        };
        check("deep in the first branch");
        // Moves b ahead of a, so from top the first hit changes from deep to later although no
        // component was added or removed.
        b.transform().SetAsFirstSibling();
        check("siblings reordered");
        // An object's own components come before those of its children, so from a this one now
        // wins over deep.
        LoudBeacon& own = a.AddComponent<LoudBeacon>();
        check("on the branch's own object");
        // Puts own and deep to sleep together: they may be found only when inactive ones are asked
        // for, and a search for active ones from a finds nothing.
        a.SetActive(false);
        check("branch asleep");
        a.SetActive(true);
        w.Destroy(own);
        w.Destroy(later);
        check("going");
        // With own and later marked for destruction, deep is the only one left to find, even
        // though b is still the first sibling.
        EXPECT_EQ(top.GetComponentInChildren<Beacon>(), &deep);
    }
}

TEST(Worlds, TwoWorldsStepSideBySideWithoutSharingAnything) {
    World a = NewWorld("a"), b = NewWorld("b");
    a.random().Seed(7);
    b.random().Seed(7);
    struct Counter : Component {
        // Counts in a value kept by the world and not in a C++ static, which both worlds would
        // share.
        void Update() override { ++GetWorld().Statics<int>(); }
    };
    a.CreateGameObject("x").AddComponent<Counter>();
    // Sets the per-world instance in a only; the same lookup in b must stay empty.
    a.Instance<Counter>() = a.FindObjectOfType<Counter>();
    a.prefs().SetInt("k", 1);
    for (int i = 0; i < 3; ++i) {
        a.Step(0.02f);
        b.Step(0.05f);
    }
    EXPECT_EQ(a.Statics<int>(), 3);
    EXPECT_EQ(b.Statics<int>(), 0);
    EXPECT_TRUE(a.Instance<Counter>());
    EXPECT_FALSE(b.Instance<Counter>());
    EXPECT_FALSE(b.prefs().HasKey("k"));
    EXPECT_EQ(b.FindObjectOfType<Counter>(), nullptr);
    EXPECT_EQ(a.time().physicsStepCount, 3);
    // The counts fit a physics step of 0.02 s: three frames of 0.05 s make 0.15 s, which holds
    // seven whole steps with 0.01 s left over, while a's 0.06 s holds three.
    EXPECT_EQ(b.time().physicsStepCount, 7);
    // A generator shared by both worlds would give the second call the next number of the sequence
    // instead of the same one.
    EXPECT_EQ(a.random().Range(0, 1000000), b.random().Range(0, 1000000))
        << "same seed, same numbers";
}
