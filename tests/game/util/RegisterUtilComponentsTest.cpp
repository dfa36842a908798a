// Tests of the small scene behaviours as content places them: destruction, hiding by name,
// buttons, sounds and the version registry.
#include <gtest/gtest.h>

#include "UtilWorld.h"
#include "game/util/LinkMobile.h"
#include "game/util/PlaySoundScript.h"
#include "game/util/VersionChecker.h"
#include "platform/media/Animation.h"
#include "platform/media/AudioSource.h"
#include "platform/render/Camera.h"

namespace vx::game {
namespace {

// Loads small scenes from JSON text, or builds them by hand, and checks what the behaviours do to
// the world around them. Most of the tests follow one path: register or load the content, step a
// frame so that the components run, then look at objects, the application's recorded requests or
// the log. Timed behaviour is checked just before and just after it is due.
TEST(UtilComponents, DestroyersRemoveTheirTargetsOnTime) {
    test::UtilWorld w;
    ASSERT_TRUE(w.Load(R"({"name": "D", "objects": [
        {"name": "Debris", "components": [{"type": "DestroyAfterGD", "destroyAfter": 1}]},
        {"name": "Joystick", "components": [{"type": "DestroyOnMobile"}]},
        {"name": "Pad"},
        {"name": "Killer", "components": [{"type": "DestroyMobileControl", "onMobileToDestroy": "Pad"}]},
        {"name": "Nobody", "components": [{"type": "DestroyMobileControl"}]}]})"));
    w.world.Step(0.02f);
    EXPECT_EQ(w.world.Find("Joystick"), nullptr);
    EXPECT_EQ(w.world.Find("Pad"), nullptr);
    // This destroyer was given no target, so it must do nothing and must not remove its own object
    // instead.
    EXPECT_NE(w.world.Find("Nobody"), nullptr);
    // Together with the first frame this makes 0.92 s, before the one second set for Debris; the
    // next run ends at 1.04 s, after it.
    w.Run(0.9);
    EXPECT_NE(w.world.Find("Debris"), nullptr);
    w.Run(0.12);
    EXPECT_EQ(w.world.Find("Debris"), nullptr);
}

TEST(UtilComponents, HidingByNameCatchesObjectsThatShowLater) {
    test::UtilWorld w;
    // The scene gives the component no names, so the four that disappear come from the component
    // itself, and Keep shows that other objects are left alone.
    ASSERT_TRUE(w.Load(R"({"name": "H", "objects": [
        {"name": "Hider", "components": [{"type": "DisableDestroyGdByName"}]},
        {"name": "Break"}, {"name": "Race"}, {"name": "SkipButton"}, {"name": "Handle"},
        {"name": "Keep"}]})"));
    w.world.Step(0.02f);
    for (const char* name : {"Break", "Race", "SkipButton", "Handle"})
        EXPECT_EQ(w.world.Find(name), nullptr) << name;
    EXPECT_NE(w.world.Find("Keep"), nullptr);
    // This object appears after the first sweep, so a component that looked once at the start
    // would miss it.
    w.world.CreateGameObject("Race");
    w.world.Step(0.02f);
    EXPECT_EQ(w.world.Find("Race"), nullptr);
}

TEST(UtilComponents, ButtonTargetsLoadScenesOpenWebLinksAndQuit) {
    test::UtilWorld w;
    ASSERT_TRUE(w.Load(R"({"name": "B", "objects": [{"name": "Buttons", "components": [
        {"type": "LoadSceneManager"}, {"type": "LinkMobile"}, {"type": "ApplicationManager"}]}]})"));
    w.world.Step(0.02f);
    GameObject& buttons = *w.world.Find("Buttons");
    buttons.GetComponent<LinkMobile>()->moreGames("https://example.org/games");
    // An address that is not a web link is dropped, which leaves one entry in the list of opened
    // addresses.
    buttons.GetComponent<LinkMobile>()->moreGames("file:///etc/passwd");
    EXPECT_EQ(w.world.application().openedUrls(),
              std::vector<std::string>{"https://example.org/games"});
    // The message reaches its handler by method name, without the sender knowing which component
    // on the object has it. Quitting merely records a request here, so the test can go on using
    // the world.
    buttons.SendMessage("Quit");
    EXPECT_TRUE(w.world.application().quitRequested());
    buttons.SendMessage("LoadSceneName", std::string("Missing"));
    w.world.Step(0.02f);  // an unknown scene is a log line, never a crash
    EXPECT_EQ(w.world.sceneManager().activeSceneName(), "B");
}

TEST(UtilComponents, EscapeQuits) {
    test::UtilWorld w;
    ScriptedInput keys;
    w.world.input().AddSource(&keys);
    ASSERT_TRUE(w.Load(
        R"({"name": "Q", "objects": [{"name": "Q", "components": [{"type": "QuitOnEscapeOrBack"}]}]})"));
    // Some frames without a key come first, to show that the component does not ask to quit by
    // itself.
    w.Run(0.1);
    EXPECT_FALSE(w.world.application().quitRequested());
    keys.Tap(KeyCode::Escape);
    w.world.Step(0.02f);
    EXPECT_TRUE(w.world.application().quitRequested());
}

TEST(UtilComponents, AudioWinPlaysItsJingleOnItsSource) {
    test::UtilWorld w;
    // The clip is added before the load because the scene refers to it by name.
    w.world.resources().AddAudioClip("Jingle", AudioClipFactory::Tone("Jingle", 1.0f));
    // With playOnAwake off, a playing source can only be the work of AudioWin. Lonely has no
    // source at all, and that must end in a log line.
    ASSERT_TRUE(w.Load(R"({"name": "W", "objects": [
        {"name": "Win", "components": [{"type": "AudioSource", "playOnAwake": false},
                                       {"type": "AudioWin", "audioWin": "Jingle"}]},
        {"name": "Lonely", "components": [{"type": "AudioWin", "audioWin": "Jingle"}]}]})"));
    w.world.Step(0.02f);
    auto* source = w.world.Find("Win")->GetComponent<AudioSource>();
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(source->clip->name, "Jingle");
    EXPECT_TRUE(w.world.log().Contains("has no audio source"));
}

TEST(UtilComponents, PlaySoundScriptPlaysAtTheMainCameraWhenItsStateStarts) {
    test::UtilWorld w;
    GameObject& cam = w.world.CreateGameObject("Cam");
    cam.SetTag("MainCamera");
    cam.AddComponent<Camera>();
    // The camera is set apart from the body, so the position of the sound tells which of the two
    // it was played at.
    cam.transform().SetPosition({0, 10, 0});
    GameObject& body = w.world.CreateGameObject("Body");
    auto& anim = body.AddComponent<Animation>();
    anim.AddClip({"reload", 1.0f});
    anim.AddClip({"idle", 1.0f, WrapMode::Loop});
    auto& script = body.AddComponent<PlaySoundScript>();
    script.state = "reload";
    script.soundClip = AudioClipFactory::Noise("Clack", 0.4f);
    anim.Play("idle");
    // Starting a state other than the script's own must stay silent.
    EXPECT_EQ(w.world.Find("One shot audio"), nullptr);
    anim.Play("reload");
    // No frame has been stepped since Play, so the sound object has to be created during that
    // call.
    Ref<GameObject> shot(w.world.Find("One shot audio"));
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->transform().position(), Vector3(0, 10, 0));
    EXPECT_TRUE(shot->GetComponent<AudioSource>()->isPlaying());
    // The clip lasts 0.4 s, so after 0.6 s the sound object must have removed itself.
    w.Run(0.6);
    EXPECT_FALSE(shot);
}

TEST(UtilComponents, VersionCheckerPublishesItself) {
    test::UtilWorld w;
    ASSERT_TRUE(w.Load(R"({"name": "V", "objects": [{"name": "Popup", "active": false},
        {"name": "Version", "components": [{"type": "VersionChecker", "currentVersion": 3, "popup": "Popup"}]}]})"));
    // The instance is available straight after the load, with no frame stepped. The popup
    // reference must resolve although its object is inactive.
    VersionChecker* v = VersionChecker::instance(w.world);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->currentVersion, 3);
    EXPECT_TRUE(v->popup);
}

}  // namespace
}  // namespace vx::game
