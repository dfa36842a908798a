// Repeated objects: one object in content built N times with its index, and bad repeats refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/World.h"

using namespace vx;
namespace fs = std::filesystem;

namespace {

// Loads small scenes whose "repeat" entries must expand into numbered children, and checks the
// result or the refusal. Slot is the component that content fills in, with a number, a text and a
// reference, so each kind of index substitution can be read back. The fixture writes a Slot
// template to a temporary folder, builds a World on it and registers Slot before a scene is
// loaded; Load wraps the children under one object, "Grid".
struct Slot : Component {
    int number = 0;
    std::string label;
    Ref<GameObject> next;
};

class ContentRepeat : public ::testing::Test {
protected:
    // The process id keeps test processes running side by side out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("vx-repeat-" + std::to_string(::getpid()));
    std::unique_ptr<World> world;

    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir / "resources");
        std::ofstream(dir / "resources/Slot.json")
            << R"({"name": "Slot", "components": [{"type": "Slot", "label": "?"}],
                  "children": [{"name": "Caption"}]})";
        WorldOptions o;
        o.contentDir = dir.string();
        o.logToConsole = false;
        world = std::make_unique<World>(std::move(o));
        world->registry()
            .Register<Slot>("Slot")
            .Field("number", &Slot::number)
            .Field("label", &Slot::label)
            .Field("next", &Slot::next);
    }
    void TearDown() override {
        // The World goes first, so its content folder exists for as long as it does.
        world.reset();
        fs::remove_all(dir);
    }
    bool Load(const Json& children) {
        // The extra braces make "objects" an array holding the one Grid object.
        Json scene = {{"name", "S"}, {"objects", {{{"name", "Grid"}, {"children", children}}}}};
        return world->sceneManager().LoadSceneFromJson("S", scene, "grid.json");
    }
};

}  // namespace

TEST_F(ContentRepeat, EachCopyOfATemplateTakesItsIndexInNumbersNamesPathsAndTexts) {
    // Count 3 from first 1 gives indices 1, 2 and 3. "$index" puts the number itself into an int
    // field, while "{index}" is replaced inside a text. The empty override key addresses the
    // template's root.
    Json row = {
        {"repeat", {{"count", 3}, {"first", 1}}},
        {"template", "Slot"},
        {"name", "S{index}"},
        {"overrides", {{"", {{"Slot", {{"number", "$index"}, {"label", "Slot {index} of 3"}}}}}}}};
    // With no "first" the index starts at 0, giving P0 and P1. Their reference names an object
    // made by the other repeat.
    Json plain = {{"repeat", {{"count", 2}}},
                  {"name", "P{index}"},
                  {"components", {{{"type", "Slot"}, {"number", "$index"}, {"next", "Grid/S1"}}}}};
    ASSERT_TRUE(Load({row, plain, {{"name", "After"}}}));

    auto& grid = world->Find("Grid")->transform();
    // Three rows, two plain objects and "After" make six, in the order of the content.
    ASSERT_EQ(grid.childCount(), 6);
    const char* names[] = {"S1", "S2", "S3", "P0", "P1", "After"};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(grid.GetChild(i).gameObject().name(), names[i]);
    auto* s3 = world->Find("Grid/S3")->GetComponent<Slot>();
    EXPECT_EQ(s3->number, 3);
    EXPECT_EQ(s3->label, "Slot 3 of 3");
    EXPECT_NE(world->Find("Grid/S3/Caption"), nullptr);
    auto* p1 = world->Find("Grid/P1")->GetComponent<Slot>();
    EXPECT_EQ(p1->number, 1);
    EXPECT_EQ(p1->next.Get(), world->Find("Grid/S1"));
}

TEST_F(ContentRepeat, ABadRepeatIsRefusedWithItsObjectAndNothingIsLeft) {
    struct Case {
        Json repeat;
        const char* why;
    };
    // 10001 is one past the limit; the other cases cover a negative, a fraction, a missing count,
    // an unknown key and a value that is no object.
    const Case cases[] = {
        {{{"count", -1}}, "repeat count must be a whole number in 0 ... 10000"},
        {{{"count", 2.5}}, "repeat count must be a whole number"},
        {{{"count", 10001}}, "repeat count must be a whole number in 0 ... 10000"},
        {{{"first", 1}}, "repeat must be {\"count\": N}"},
        {{{"count", 2}, {"step", 1}}, "unknown repeat key \"step\""},
        {3, "repeat must be {\"count\": N}"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(Load({{{"repeat", c.repeat}, {"name", "R{index}"}}})) << c.repeat.dump();
        // The message shows the name as written, with "{index}" unexpanded.
        EXPECT_TRUE(world->log().Contains(R"(grid.json: object "Grid/R{index}", field "repeat")"));
        EXPECT_TRUE(world->log().Contains(c.why)) << c.why;
        EXPECT_EQ(world->Find("Grid"), nullptr);
    }
    // Nested repeats multiply; past the load's budget the load stops instead of eating memory.
    Json inner = {{"repeat", {{"count", 200}}}, {"name", "C{index}"}};
    // Each count is within its own limit, but 100 rows of 200 children make 20,000 objects besides
    // the rows themselves.
    Json outer = {
        {"repeat", {{"count", 100}}}, {"name", "R{index}"}, {"children", Json::array({inner})}};
    EXPECT_FALSE(Load(Json::array({outer})));
    EXPECT_TRUE(world->log().Contains("more than 10000 objects in one load"))
        << world->log().Lines().back().text;
    EXPECT_EQ(world->Find("Grid"), nullptr);
}
