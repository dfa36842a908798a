// Content files: templates, scenes, references, strict errors and scene loads.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/ContentError.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/World.h"

using namespace vx;
namespace fs = std::filesystem;

namespace {

// Writes JSON content into a temporary folder, loads it through a World and checks the objects,
// references and errors that come out. Gun has fields of many kinds, Speaker holds a sound and
// Keeper counts its starts; the fixture registers them under the names used in the JSON. Templates
// go through resources() and scenes through sceneManager(). A load must either deliver a complete
// tree, with its references set before Awake, or report where it failed and leave the current
// scene as it was.
enum class Mode { Burst, Auto };

struct Gun : Component {
    // The defaults differ from the values the template test writes, so a field the loader skipped
    // would show.
    float fireRate = 0.1f;
    int bulletsPerClip = 30;
    std::string title;
    bool automatic = false;
    Vector3 offset{0};
    Quaternion aim{1, 0, 0, 0};
    Color tint;
    std::vector<int> ranks;
    Mode mode = Mode::Burst;
    Ref<Transform> muzzle;
    std::vector<Ref<Transform>> spawnPoints;
    TemplateRef bullet;
    bool awakeSawMuzzle = false;
    // Records whether the reference was already set at this moment; a check after the load could
    // not tell.
    void Awake() override { awakeSawMuzzle = static_cast<bool>(muzzle); }
};

struct Speaker : Component {
    AudioClip clip;
};

struct Keeper : Component {
    int starts = 0;
    void Start() override { ++starts; }
};

class ContentTest : public ::testing::Test {
protected:
    // Process id and test name together give each test its own folder, even when tests run in
    // parallel processes.
    fs::path dir = fs::temp_directory_path() /
                   ("vx-content-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::unique_ptr<World> world;

    // Also called in the middle of BrokenFilesSayWhereAndWhy to start afresh, so it must clear
    // whatever an earlier call left.
    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir / "scenes");
        fs::create_directories(dir / "resources/Weapons");
        WorldOptions o;
        o.contentDir = dir.string();
        o.logToConsole = false;
        world = std::make_unique<World>(std::move(o));
        // Registration comes before the first load, because an unregistered type or field is an
        // error in content.
        world->registry()
            .Register<Gun>("Gun")
            .Field("fireRate", &Gun::fireRate)
            .Field("bulletsPerClip", &Gun::bulletsPerClip)
            .Field("title", &Gun::title)
            .Field("automatic", &Gun::automatic)
            .Field("offset", &Gun::offset)
            .Field("aim", &Gun::aim)
            .Field("tint", &Gun::tint)
            .Field("ranks", &Gun::ranks)
            .Field("mode", &Gun::mode)
            .Field("muzzle", &Gun::muzzle)
            .Field("spawnPoints", &Gun::spawnPoints)
            .Field("bullet", &Gun::bullet);
        world->registry().Register<Keeper>("Keeper");
        world->registry().Register<Speaker>("Speaker").Field("clip", &Speaker::clip);
    }
    void TearDown() override {
        // The World is destroyed before the folder it reads from.
        world.reset();
        fs::remove_all(dir);
    }
    // The folder of `rel` must exist, as ofstream creates no directories. The temporary stream
    // closes at the end of the statement, so the text is on disk before a load reads it.
    void Write(const std::string& rel, const std::string& text) {
        std::ofstream(dir / rel) << text;
    }
};

}  // namespace

TEST_F(ContentTest, TemplateFieldsOfEveryKindAndReferencesInsideTheTree) {
    // The Rifle names this template in its "bullet" field, and a missing template would fail the
    // load.
    Write("resources/Weapons/Bullet.json", R"({"name": "Bullet"})");
    Write("resources/Weapons/Rifle.json", R"({
      "name": "Rifle", "tag": "Weapon", "layer": "AiBullet", "position": [0, 1, 0],
      "components": [{"type": "Gun", "fireRate": 0.25, "bulletsPerClip": 20, "title": "R", "automatic": true,
                      "offset": [1, 2, 3], "aim": [0, 90, 0], "tint": "#FF000080", "ranks": [1, 2],
                      "mode": 1, "muzzle": "Barrel/Tip", "spawnPoints": ["Barrel", ""],
                      "bullet": "Weapons/Bullet"}],
      "children": [{"name": "Barrel", "children": [{"name": "Tip"}]}]})");
    GameObject* go = world->resources().Instantiate("Weapons/Rifle", Vector3(0, 0, 5));
    ASSERT_NE(go, nullptr);
    Gun* gun = go->GetComponent<Gun>();
    ASSERT_NE(gun, nullptr);
    EXPECT_EQ(go->tag(), "Weapon");
    // The layer is given by name in the file and arrives as its number.
    EXPECT_EQ(go->layer(), 8);
    // The position passed to Instantiate replaces the template's own [0, 1, 0].
    EXPECT_EQ(go->transform().position(), Vector3(0, 0, 5));
    EXPECT_FLOAT_EQ(gun->fireRate, 0.25f);
    EXPECT_EQ(gun->bulletsPerClip, 20);
    EXPECT_TRUE(gun->automatic);
    EXPECT_EQ(gun->offset, Vector3(1, 2, 3));
    // Three numbers for a rotation are Euler angles in degrees, converted on loading, hence the
    // tolerance.
    EXPECT_NEAR(math::EulerAngles(gun->aim).y, 90, 1e-3);
    // The last two hex digits are alpha: 80 is 128, and 128 / 255 is about 0.502.
    EXPECT_NEAR(gun->tint.a, 128 / 255.0f, 1e-6);
    EXPECT_EQ(gun->ranks, (std::vector<int>{1, 2}));
    // An enum is written as its number, here 1 for Auto.
    EXPECT_EQ(gun->mode, Mode::Auto);
    // Paths in a template start below its root, so "Barrel/Tip" leaves out "Rifle".
    EXPECT_EQ(gun->muzzle.Get(), go->transform().Find("Barrel/Tip"));
    EXPECT_TRUE(gun->awakeSawMuzzle) << "references are in place before Awake";
    ASSERT_EQ(gun->spawnPoints.size(), 2u);
    // The empty path means the root itself.
    EXPECT_EQ(gun->spawnPoints[1].Get(), &go->transform());
    EXPECT_EQ(gun->bullet.path, "Weapons/Bullet");
}

TEST_F(ContentTest, BrokenFilesSayWhereAndWhy) {
    struct Case {
        // The parts a ContentError must carry; `reasonPart` needs to match only a piece of the
        // reason, the others match in full.
        std::string json, objectPath, component, field, reasonPart;
    };
    std::vector<Case> cases = {
        {R"({"name": "A", "components": [{"type": "Gun", "fireRate": "fast"}]})", "A", "Gun",
         "fireRate", "expected a number, got a string"},
        {R"({"name": "A", "children": [{"name": "B", "components": [{"type": "Nope"}]}]})", "A/B",
         "Nope", "", "unknown component type"},
        {R"({"name": "A", "components": [{"type": "Gun", "recoil": 1}]})", "A", "Gun", "recoil",
         "unknown field"},
        {R"({"name": "A", "components": [{"type": "Gun", "muzzle": "Missing"}]})", "A", "Gun",
         "muzzle", "no object at path \"Missing\""},
        {R"({"name": "A", "colour": 1})", "A", "", "colour", "unknown object key"},
        {R"({"name": "A", "components": [{"type": "Gun", "ranks": [1, "x"]}]})", "A", "Gun",
         "ranks[1]", "expected a number"},
        {R"({"name": "A", "layer": "NoSuchLayer"})", "A", "", "layer", "unknown layer"},
        {R"({"name": "A", "components": [{"type": "Gun", "bullet": "Weapons/None"}]})", "A", "Gun",
         "bullet", "no template"},
    };
    for (auto& c : cases) {
        Write("resources/Weapons/Broken.json", c.json);
        // The old World goes before SetUp deletes its folder, the same order as in TearDown.
        world = nullptr;
        SetUp();
        // SetUp has just emptied the folder, so the file has to be written after it.
        Write("resources/Weapons/Broken.json", c.json);
        try {
            world->resources().LoadOrThrow("Weapons/Broken");
            // Reached only if the broken file loads without an exception.
            ADD_FAILURE() << "loaded: " << c.json;
        } catch (const ContentError& e) {
            EXPECT_NE(e.file.find("Broken.json"), std::string::npos);
            EXPECT_EQ(e.objectPath, c.objectPath) << e.what();
            EXPECT_EQ(e.component, c.component) << e.what();
            // For a list the field includes the element's index: the text in [1, "x"] is reported
            // at "ranks[1]".
            EXPECT_EQ(e.field, c.field) << e.what();
            EXPECT_NE(e.reason.find(c.reasonPart), std::string::npos) << e.what();
        }
        EXPECT_EQ(world->ActiveScene().ObjectCount(), 0u) << "a failed load leaves nothing behind";
    }
    // Unlike LoadOrThrow, Load answers a bad path with null and a log line.
    EXPECT_EQ(world->resources().Load("../../etc/passwd"), nullptr);
    EXPECT_TRUE(world->log().Contains("not a valid resource path"));
}

TEST_F(ContentTest, NestedTemplatesTakeOverridesAndABrokenSceneKeepsTheCurrentOne) {
    Write("resources/Weapons/Rifle.json",
          R"({"name": "Rifle", "components": [{"type": "Gun"}], "children": [{"name": "Tip"}]})");
    // The override is written in the scene, so its reference starts at the scene's roots:
    // "Mine/Tip", where the template itself would say "Tip". Its bulletsPerClip of 5 replaces the
    // default of 30.
    Write("scenes/Range.json", R"({"name": "Range", "settings": {"fixedDeltaTime": 0.01},
      "objects": [{"name": "Spawns", "children": [{"name": "P1"}, {"name": "P2"}]},
                  {"template": "Weapons/Rifle", "name": "Mine", "position": [1, 0, 0],
                   "overrides": {"": {"Gun": {"bulletsPerClip": 5, "spawnPoints": ["Mine/Tip"]}}}},
                  {"name": "Board", "components": [{"type": "Gun", "spawnPoints": ["Spawns/P1", "Spawns/P2"]}]}]})");
    Write("scenes/Bad.json",
          R"({"name": "Bad", "objects": [{"name": "X", "components": [{"type": "Nope"}]}]})");
    ASSERT_TRUE(world->sceneManager().LoadSceneNow("Range")) << world->log().Lines().back().text;
    // The scene's settings reach the World's clock as part of the load.
    EXPECT_FLOAT_EQ(world->time().fixedDeltaTime, 0.01f);
    GameObject* mine = world->Find("Mine");
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(mine->GetComponent<Gun>()->bulletsPerClip, 5);
    EXPECT_EQ(mine->GetComponent<Gun>()->spawnPoints[0].Get(), mine->transform().Find("Tip"));
    EXPECT_EQ(world->Find("Board")->GetComponent<Gun>()->spawnPoints[1].Get(),
              &world->Find("Spawns/P2")->transform());

    EXPECT_FALSE(world->sceneManager().LoadSceneNow("Bad"));
    EXPECT_TRUE(world->log().Contains(
        "scenes/Bad.json: object \"X\", component Nope: unknown component type"));
    // The failed load must be found out before the old scene is given up, so Range and its objects
    // remain.
    EXPECT_EQ(world->sceneManager().activeSceneName(), "Range");
    EXPECT_NE(world->Find("Mine"), nullptr);
}

TEST_F(ContentTest, AsyncLoadShowsProgressAndKeptObjectsSurvive) {
    Write("scenes/One.json", R"({"name": "One", "objects": [{"name": "Local"}]})");
    Write("scenes/Two.json", R"({"name": "Two", "objects": [{"name": "Other"}]})");
    ASSERT_TRUE(world->sceneManager().LoadSceneNow("One"));
    GameObject& kept = world->CreateGameObject("Kept");
    Keeper& keeper = kept.AddComponent<Keeper>();
    // Without this the object would go with scene One, as "Local" does below.
    world->DontDestroyOnLoad(kept);
    // A Ref turns false when its object is destroyed, so it can be tested after the scene is gone.
    Ref<GameObject> local(world->Find("Local"));

    auto op = world->sceneManager().LoadSceneAsync("Two");
    // Set before the first frame, so the load cannot activate before the test has seen it waiting.
    op->allowSceneActivation = false;
    world->Step(0.02f);
    // Progress stops at 0.9 while activation is held back; the scene swap is what remains.
    EXPECT_FLOAT_EQ(op->progress, 0.9f);
    EXPECT_FALSE(op->isDone);
    world->Step(0.02f);
    EXPECT_FALSE(op->isDone) << "waits for activation";
    op->allowSceneActivation = true;
    // One frame after permission the swap is complete.
    world->Step(0.02f);
    EXPECT_TRUE(op->isDone);
    EXPECT_FALSE(op->failed);
    EXPECT_EQ(world->sceneManager().activeSceneName(), "Two");
    EXPECT_FALSE(local);
    EXPECT_NE(world->Find("Kept"), nullptr);
    EXPECT_NE(world->Find("Other"), nullptr);
    world->Step(0.02f);
    // The kept object started once and was not started again by the scene change.
    EXPECT_EQ(keeper.starts, 1);
    // A scene that does not exist is refused at the call, without waiting for a frame.
    EXPECT_FALSE(world->sceneManager().LoadScene("Missing"));
}

TEST_F(ContentTest, LoadAllReturnsAFoldersTemplatesByName) {
    // B is written before A, so the sorted result does not merely repeat the order of creation.
    Write("resources/Weapons/B.json", R"({"name": "B"})");
    Write("resources/Weapons/A.json", R"({"name": "A"})");
    auto all = world->resources().LoadAll("Weapons");
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0]->name(), "A");
    EXPECT_EQ(all[1]->name(), "B");
    EXPECT_EQ(world->resources().LoadTexture("GunImage/None"), nullptr);
    EXPECT_TRUE(world->log().Contains("No picture at resource path \"GunImage/None\""));
}

TEST_F(ContentTest, CopiesKeepPicturesAndSoundsByTheirResourcePath) {
    fs::create_directories(dir / "resources/Sounds");
    // A one-second, 8 kHz, 8-bit mono WAV.
    std::string wav = "RIFF____WAVEfmt ";
    // WAV numbers are little-endian, so the lowest byte comes first.
    auto u32 = [](uint32_t v) {
        return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
    };
    auto u16 = [](uint16_t v) { return std::string{char(v), char(v >> 8)}; };
    // A 16-byte format chunk: PCM, one channel, 8000 samples and 8000 bytes a second, one byte per
    // frame, 8 bits. With 8000 data bytes that makes exactly 1 s.
    wav += u32(16) + u16(1) + u16(1) + u32(8000) + u32(8000) + u16(1) + u16(8) + "data" + u32(8000);
    // Unsigned 8-bit samples are centred on 0x80, so this is silence.
    wav += std::string(8000, '\x80');
    Write("resources/Sounds/Win.wav", wav);
    Write("resources/Weapons/Horn.json",
          R"({"name": "Horn", "components": [{"type": "Speaker", "clip": "Sounds/Win"}]})");
    GameObject* horn = world->resources().Instantiate("Weapons/Horn");
    ASSERT_NE(horn, nullptr);
    AudioClip clip = horn->GetComponent<Speaker>()->clip;
    ASSERT_TRUE(clip);
    EXPECT_FLOAT_EQ(clip->length, 1.0f);
    // Copied from the live object, not from the template file; the copy must hold the same clip.
    GameObject& copy = world->Instantiate(*horn);
    EXPECT_EQ(copy.GetComponent<Speaker>()->clip, clip);
}
