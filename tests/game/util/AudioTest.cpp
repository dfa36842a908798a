// Tests of the sound player: sound objects, their lifetime, and the volume ceilings.
#include <gtest/gtest.h>

#include "UtilWorld.h"
#include "game/util/Audio.h"
#include "game/util/DestroyAfterPlay.h"
#include "platform/media/AudioSource.h"

namespace vx::game {
namespace {

// Builds a world holding one Audio component and a generated two-second clip for the tests to
// play. The tests call PlaySound or PlaySoundLoop, inspect the returned object with its
// AudioSource and DestroyAfterPlay, and then advance time through w.Run to see when that object
// goes. Members are initialised in declaration order, so the world has to stand above the audio
// reference that is created in it.
struct AudioFixture : ::testing::Test {
    test::UtilWorld w;
    Audio& audio = w.world.CreateGameObject("Audio").AddComponent<Audio>();
    AudioClip twoSeconds = AudioClipFactory::Tone("Win", 2.0f);
};

TEST_F(AudioFixture, PublishesItselfAndALaterPlayerReplacesIt) {
    EXPECT_EQ(Audio::instance(w.world), &audio);
    Audio& next = w.world.CreateGameObject("Audio2").AddComponent<Audio>();
    EXPECT_EQ(Audio::instance(w.world), &next);
}

TEST_F(AudioFixture, ASoundObjectLivesForItsClipLengthPlusATenth) {
    GameObject* sound = audio.PlaySound(twoSeconds, 0.3f, {4, 5, 6});
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->name(), "SOUND_Win");
    EXPECT_EQ(sound->transform().position(), Vector3(4, 5, 6));
    // A Ref turns false once its object is destroyed, whereas the raw pointer could no longer be
    // used after the removal.
    Ref<GameObject> ref(sound);
    // 2.06 s lies between the end of the clip at 2.0 and the removal at 2.1; the next 0.08 s
    // brings the total to 2.14, past both.
    w.Run(2.06);
    ASSERT_TRUE(ref);
    EXPECT_FALSE(ref->GetComponent<AudioSource>()->isPlaying());  // played out, not yet removed
    w.Run(0.08);
    EXPECT_FALSE(ref);
}

TEST_F(AudioFixture, VolumeCeilings) {
    struct Case {
        const char* what;
        float ceiling, volume, expected;
        int call;  // 0 clamped, 1 unclamped, 2 loop
    };
    const Case cases[] = {
        {"clamped to the default ceiling", 0.5f, 0.9f, 0.5f, 0},
        {"negative volume clamps to 0", 0.5f, -1.0f, 0.0f, 0},
        {"a ceiling below 0 gives silence", -0.2f, 0.3f, 0.0f, 0},
        {"unclamped overload keeps the volume", 0.5f, 0.9f, 0.9f, 1},
        {"loop never exceeds 0.5 even with a raised ceiling", 1.0f, 0.8f, 0.5f, 2},
        {"loop below 0.5 keeps its volume", 1.0f, 0.3f, 0.3f, 2},
    };
    for (const Case& c : cases) {
        audio.MaxAudioVolume = c.ceiling;
        // The three-argument call applies the ceiling and an explicit false turns it off: with a
        // ceiling of 0.5, a volume of 0.9 comes out as 0.5 in the first form and as 0.9 in the
        // second.
        GameObject* go = c.call == 0   ? audio.PlaySound(twoSeconds, c.volume, {})
                         : c.call == 1 ? audio.PlaySound(twoSeconds, c.volume, {}, false)
                                       : audio.PlaySoundLoop(twoSeconds, c.volume, {});
        ASSERT_NE(go, nullptr) << c.what;
        auto* source = go->GetComponent<AudioSource>();
        EXPECT_FLOAT_EQ(source->volume, c.expected) << c.what;
        EXPECT_TRUE(source->isPlaying()) << c.what;
        EXPECT_EQ(source->loop, c.call == 2) << c.what;
        // One-shot sounds carry the component that removes them, while a loop has none and stays
        // until somebody destroys it.
        EXPECT_EQ(go->GetComponent<DestroyAfterPlay>() != nullptr, c.call != 2) << c.what;
    }
}

TEST_F(AudioFixture, LoopingSoundStaysUntilRemoved) {
    Ref<GameObject> loop(audio.PlaySoundLoop(twoSeconds, 0.4f, {}));
    // Ten seconds are five clip lengths, so a one-shot sound would be long gone.
    w.Run(10);
    ASSERT_TRUE(loop);
    EXPECT_TRUE(loop->GetComponent<AudioSource>()->isPlaying());
}

TEST_F(AudioFixture, MissingOrNamelessClipPlaysNothing) {
    EXPECT_EQ(audio.PlaySound(nullptr, 0.3f, {}), nullptr);
    EXPECT_EQ(audio.PlaySound(nullptr, 0.3f, {}, true), nullptr);
    EXPECT_EQ(audio.PlaySoundLoop(nullptr, 0.3f, {}), nullptr);
    AudioClip nameless = AudioClipFactory::Tone("", 1.0f);
    EXPECT_EQ(audio.PlaySound(nameless, 0.3f, {}), nullptr);
    EXPECT_EQ(audio.PlaySoundLoop(nameless, 0.3f, {}), nullptr);
    EXPECT_EQ(w.world.Find("SOUND_"), nullptr);

    AudioClip missing = w.world.resources().LoadAudioClip("Sounds/NoSuchClip");
    EXPECT_EQ(audio.PlaySound(missing, 0.3f, {}), nullptr);
    EXPECT_TRUE(w.world.log().Contains("No sound at resource path \"Sounds/NoSuchClip\""));
}

TEST_F(AudioFixture, TwoCallsInOneFrameMakeTwoIndependentObjects) {
    Ref<GameObject> a(audio.PlaySound(twoSeconds, 0.3f, {}));
    w.Run(1.0);
    Ref<GameObject> b(audio.PlaySound(twoSeconds, 0.3f, {}));
    Ref<GameObject> c(audio.PlaySound(twoSeconds, 0.3f, {}));
    EXPECT_NE(b.Get(), c.Get());
    EXPECT_EQ(b->name(), c->name());
    // The first sound is now 2.2 s old and past its 2.1 s, while the other two are 1.2 s old.
    // Sharing a name and a clip must not tie their lifetimes together.
    w.Run(1.2);
    EXPECT_FALSE(a);
    EXPECT_TRUE(b);
    EXPECT_TRUE(c);
}

TEST_F(AudioFixture, SoundObjectWithoutASourceStillGoesAway) {
    GameObject& bare = w.world.CreateGameObject("Bare");
    // Without an AudioSource there is no clip length to wait for, yet the object still has to go
    // within 0.2 s.
    bare.AddComponent<DestroyAfterPlay>();
    Ref<GameObject> ref(&bare);
    w.Run(0.2);
    EXPECT_FALSE(ref);
}

}  // namespace
}  // namespace vx::game
