// Tests of the animation player: wrap modes, layers, cross-fades, mixing roots and state hooks.
#include <gtest/gtest.h>

#include "MediaWorld.h"
#include "platform/media/Animation.h"
#include "platform/media/AnimationStateBehaviour.h"

namespace vx {
namespace {

// Plays clips on an Animation in a stepped world and checks which states run, where they sample
// and how much weight they carry. MakePlayer gives the tests the same four clips, one per wrap
// mode, and MediaWorld::Run then moves game time on in whole frames. EnterCounter sits on a child
// object and records the state entries that reach it. The last test takes its clips from scene
// content instead.
struct EnterCounter : AnimationStateBehaviour {
    int entered = 0;
    std::string last;
    void OnStateEnter(Animation&, AnimationState& s) override {
        ++entered;
        last = s.name;
    }
};

// Three of the clips share a layer and wave has another, so tests can tell stopping a layer from
// stopping everything. The returned reference is good only while the world lives.
Animation& MakePlayer(World& world) {
    auto& anim = world.CreateGameObject("Body").AddComponent<Animation>();
    anim.AddClip({"idle", 1.0f, WrapMode::Loop});
    anim.AddClip({"fire", 0.5f, WrapMode::Once});
    anim.AddClip({"aim", 1.0f, WrapMode::ClampForever});
    anim.AddClip({"wave", 1.0f, WrapMode::PingPong, 1, 1});
    return anim;
}

TEST(Animation, WrapModesDecideWhenAClipStopsAndWhereItSamples) {
    struct Case {
        const char* clip;
        double after;
        bool playing;
        float sample;
    };
    // The sample times follow from the lengths. After 1.3 s the 1 s idle has wrapped to 0.3, while
    // wave has turned at 1 and come back by 0.3 to 0.7.
    const Case cases[] = {
        {"idle", 1.3, true, 0.3f},   // loops
        {"fire", 0.6, false, 0.0f},  // once: stops and rewinds after its 0.5 s
        {"aim", 1.6, true, 1.0f},    // clamps at the end and keeps playing
        {"wave", 1.3, true, 0.7f},   // ping-pong comes back from the end
    };
    for (const Case& c : cases) {
        test::MediaWorld w;
        Animation& anim = MakePlayer(w.world);
        ASSERT_TRUE(anim.Play(c.clip));
        w.Run(c.after);
        EXPECT_EQ(anim.IsPlaying(c.clip), c.playing) << c.clip;
        // Run moves in whole 0.02 s frames, so the tolerance is just over one frame.
        EXPECT_NEAR(anim[c.clip]->SampleTime(), c.sample, 0.021f) << c.clip;
    }
}

TEST(Animation, PlayStopsOnlyTheStatesOfTheSameLayer) {
    test::MediaWorld w;
    Animation& anim = MakePlayer(w.world);
    anim.Play("wave");  // layer 1
    anim.Play("idle");
    anim.Play("aim");
    EXPECT_FALSE(anim.IsPlaying("idle"));
    EXPECT_TRUE(anim.IsPlaying("aim"));
    EXPECT_TRUE(anim.IsPlaying("wave"));
    // wave is playing too, but the current clip is the one last started on the other layer.
    EXPECT_EQ(anim.currentClip(), anim["aim"]);
    anim.Stop();
    EXPECT_FALSE(anim.isPlaying());
    EXPECT_EQ(anim.currentClip(), nullptr);
}

TEST(Animation, CrossFadeMovesTheWeightOverTheFadeLength) {
    test::MediaWorld w;
    Animation& anim = MakePlayer(w.world);
    anim.Play("idle");
    anim.CrossFade("aim", 0.4f);
    w.Run(0.2);
    // 0.2 s into a 0.4 s fade is halfway, so each state holds 0.5. One 0.02 s frame moves the
    // weight by 0.05, which the 0.06 tolerance allows for.
    EXPECT_NEAR(anim["aim"]->weight, 0.5f, 0.06f);
    EXPECT_NEAR(anim["idle"]->weight, 0.5f, 0.06f);
    EXPECT_TRUE(anim.IsPlaying("idle"));
    // This brings the total to 0.5 s, past the fade length, so idle has lost its weight and is
    // stopped.
    w.Run(0.3);
    EXPECT_FLOAT_EQ(anim["aim"]->weight, 1.0f);
    EXPECT_FALSE(anim.IsPlaying("idle"));
}

TEST(Animation, UnknownClipIsLoggedAndChangesNothing) {
    test::MediaWorld w;
    Animation& anim = MakePlayer(w.world);
    anim.Play("idle");
    // The name has to be looked up before other states are stopped, or a mistyped clip would end
    // idle.
    EXPECT_FALSE(anim.Play("jump"));
    EXPECT_FALSE(anim.CrossFade("jump", 0.2f));
    EXPECT_TRUE(anim.IsPlaying("idle"));
    EXPECT_TRUE(w.world.log().Contains("unknown clip \"jump\""));
}

TEST(Animation, MixingRootLimitsAStateToItsSubtree) {
    test::MediaWorld w;
    Animation& anim = MakePlayer(w.world);
    Transform& spine = w.world.CreateGameObject("Spine", &anim.transform()).transform();
    Transform& arm = w.world.CreateGameObject("Arm", &spine).transform();
    Transform& leg = w.world.CreateGameObject("Leg", &anim.transform()).transform();
    AnimationState& fire = *anim["fire"];
    // With no mixing root set, a state affects the whole hierarchy.
    EXPECT_TRUE(fire.Affects(leg));
    fire.AddMixingTransform(spine);
    EXPECT_TRUE(fire.Affects(arm));
    EXPECT_FALSE(fire.Affects(leg));
    // Passing false leaves out the children. The same root was added with its children before, so
    // the later call must win for the arm to drop out.
    fire.AddMixingTransform(spine, false);
    EXPECT_FALSE(fire.Affects(arm));
}

TEST(Animation, StateBehaviourHearsOnlyItsClipStartOnce) {
    test::MediaWorld w;
    Animation& anim = MakePlayer(w.world);
    auto& hook = w.world.CreateGameObject("Gun", &anim.transform()).AddComponent<EnterCounter>();
    // The hook hears just the state named here, so playing idle does not count.
    hook.state = "fire";
    anim.Play("idle");
    anim.Play("fire");
    anim.Play("fire");  // already playing: no second entry
    EXPECT_EQ(hook.entered, 1);
    // fire lasts 0.5 s and plays once, so it has stopped by now and the next Play is a new entry.
    w.Run(0.6);  // played out
    anim.Play("fire");
    EXPECT_EQ(hook.entered, 2);
    EXPECT_EQ(hook.last, "fire");
}

TEST(Animation, ContentDeclaresClipsAndTheDefaultPlaysOnStart) {
    test::MediaWorld w;
    Json scene = Json::parse(R"({"name": "A", "objects": [{"name": "Door", "components": [
        {"type": "Animation", "clip": "open",
         "clips": [{"name": "open", "length": 2, "wrapMode": "ClampForever"},
                   {"name": "shut", "length": 1}]}]}]})");
    ASSERT_TRUE(w.world.sceneManager().LoadSceneFromJson("A", scene, "A.json"));
    w.world.Step(0.02f);
    auto* anim = w.world.Find("Door")->GetComponent<Animation>();
    ASSERT_NE(anim, nullptr);
    EXPECT_TRUE(anim->IsPlaying("open"));
    EXPECT_EQ(anim->GetState("open")->wrapMode, WrapMode::ClampForever);
    EXPECT_FLOAT_EQ(anim->GetState("shut")->length, 1.0f);

    // The copy differs from the good scene by one unknown key. That alone must fail the load,
    // rather than being dropped in silence.
    Json bad = scene;
    bad["objects"][0]["components"][0]["clips"][0]["loops"] = true;
    EXPECT_FALSE(w.world.sceneManager().LoadSceneFromJson("B", bad, "B.json"));
    EXPECT_TRUE(w.world.log().Contains("unknown clip key \"loops\""));
}

}  // namespace
}  // namespace vx
