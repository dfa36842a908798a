// Tests of the random child choice of EnableRandomChild and EnableRandomChildGD.
#include <gtest/gtest.h>

#include <set>

#include "UtilWorld.h"
#include "game/util/EnableRandomChild.h"
#include "game/util/EnableRandomChildGD.h"

namespace vx::game {
namespace {

// Builds a root with `n` inactive children and returns it.
GameObject& Root(World& world, const char* name, int n) {
    GameObject& root = world.CreateGameObject(name);
    // The children start inactive, so one found active later was switched on by the component
    // under test.
    for (int i = 0; i < n; ++i)
        world.CreateGameObject("Child" + std::to_string(i), &root.transform()).SetActive(false);
    return root;
}

// Returns the indexes in ascending order, so the size tells how many children were enabled and the
// values tell which.
std::vector<int> ActiveChildren(GameObject& root) {
    std::vector<int> out;
    for (int i = 0; i < root.transform().childCount(); ++i)
        if (root.transform().GetChild(i).gameObject().activeSelf()) out.push_back(i);
    return out;
}

TEST(EnableRandomChild, NeverPicksTheLastOfSeveralChildren) {
    test::UtilWorld w;
    std::set<int> picked;
    // Sixty runs make it practically certain that both allowed indexes turn up, if they are about
    // equally likely. The roots pile up under one name, which does no harm because Root returns a
    // reference and nothing looks them up by name.
    for (int run = 0; run < 60; ++run) {
        GameObject& root = Root(w.world, "Three", 3);
        root.AddComponent<EnableRandomChild>();
        // No frame is stepped before this read, so the choice has to be made while the component
        // is being added.
        auto active = ActiveChildren(root);
        ASSERT_EQ(active.size(), 1u);
        picked.insert(active[0]);
    }
    EXPECT_EQ(picked, (std::set<int>{0, 1}));
}

TEST(EnableRandomChild, AnOnlyChildIsAlwaysPickedAndNoChildrenIsHarmless) {
    test::UtilWorld w;
    GameObject& one = Root(w.world, "One", 1);
    one.AddComponent<EnableRandomChild>();
    EXPECT_EQ(ActiveChildren(one), std::vector<int>{0});
    GameObject& none = Root(w.world, "None", 0);
    none.AddComponent<EnableRandomChild>();
    // With no child to pick, the frame simply has to pass without failing.
    w.world.Step(0.02f);
}

TEST(EnableRandomChildGD, PicksOneChildPerRootAndDefaultsToItsOwnObject) {
    test::UtilWorld w;
    ASSERT_TRUE(w.Load(R"({"name": "R", "objects": [
        {"name": "A", "children": [{"name": "a0", "active": false}, {"name": "a1", "active": false}]},
        {"name": "B", "children": [{"name": "b0", "active": false}]},
        {"name": "Picker", "components": [{"type": "EnableRandomChildGD", "rootTransforms": ["A", "B"]}]},
        {"name": "Self", "components": [{"type": "EnableRandomChildGD"}],
         "children": [{"name": "s0", "active": false}]}]})"));
    w.world.Step(0.02f);
    // The result is certain despite the random choice: A has two children and the last of several
    // is not picked, which leaves index 0. B and Self have one child each, and Self names no
    // roots, so it falls back to its own children.
    EXPECT_EQ(ActiveChildren(*w.world.Find("A")), std::vector<int>{0});
    EXPECT_EQ(ActiveChildren(*w.world.Find("B")), std::vector<int>{0});
    EXPECT_EQ(ActiveChildren(*w.world.Find("Self")), std::vector<int>{0});
}

}  // namespace
}  // namespace vx::game
