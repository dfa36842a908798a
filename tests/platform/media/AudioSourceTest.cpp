// Tests of audio sources and the listener volume: playback in game time, pauses, one-shots.
#include <gtest/gtest.h>

#include "MediaWorld.h"
#include "platform/media/AudioClipFactory.h"
#include "platform/media/AudioListener.h"
#include "platform/media/AudioSource.h"

namespace vx {
namespace {

// Checks generated clips, playback in game time and the listener volume of each world. A source
// has one main clip, which can loop or pause, and PlayOneShot lays short sounds over it that end
// by themselves. Positions move on as MediaWorld::Run steps the world, and CurrentMix shows the
// resulting voices as the output would get them.
TEST(AudioClipFactory, MakesClipsOfTheAskedLength) {
    EXPECT_NEAR(AudioClipFactory::Tone("beep", 2.0f)->length, 2.0f, 1e-4);
    // kFrequency is the number of samples in a second, so half a second holds half as many.
    EXPECT_EQ(AudioClipFactory::Silence("gap", 0.5f)->samples.size(),
              size_t(AudioClipFactory::kFrequency / 2));
    // A negative length gives an empty clip instead of failing.
    EXPECT_EQ(AudioClipFactory::Noise("hiss", -1)->length, 0.0f);
    // The names differ and the samples still match, so noise depends on the other arguments alone.
    EXPECT_EQ(AudioClipFactory::Noise("a", 0.1f, 7)->samples,
              AudioClipFactory::Noise("b", 0.1f, 7)->samples);
    EXPECT_NE(AudioClipFactory::Tone("t", 0.1f)->samples[10], 0.0f);
}

TEST(AudioSource, NonLoopingClipStopsPlayingWhenItHasPlayedOut) {
    test::MediaWorld w;
    auto& src = w.world.CreateGameObject("S").AddComponent<AudioSource>();
    src.clip = AudioClipFactory::Tone("beep", 1.0f);
    src.Play();
    w.Run(0.9);
    EXPECT_TRUE(src.isPlaying());
    EXPECT_NEAR(src.time(), 0.9f, 0.021f);
    w.Run(0.2);
    EXPECT_FALSE(src.isPlaying());

    src.loop = true;
    src.Play();
    w.Run(2.5);
    EXPECT_TRUE(src.isPlaying());
    // Play started again from zero: 2.5 s of a 1 s loop is two full passes and 0.5 s of the third.
    EXPECT_NEAR(src.time(), 0.5f, 0.021f);
}

TEST(AudioSource, PauseHoldsThePlaybackPosition) {
    test::MediaWorld w;
    auto& src = w.world.CreateGameObject("S").AddComponent<AudioSource>();
    src.clip = AudioClipFactory::Tone("beep", 1.0f);
    src.Play();
    w.Run(0.4);
    src.Pause();
    // The pause is longer than the whole clip, so a position that kept running would show up as a
    // clip already played out.
    w.Run(2.0);
    EXPECT_FALSE(src.isPlaying());
    src.UnPause();
    EXPECT_TRUE(src.isPlaying());
    EXPECT_NEAR(src.time(), 0.4f, 0.021f);
    // 0.4 s before the pause and 0.7 s after it make 1.1 s, past the clip's end.
    w.Run(0.7);
    EXPECT_FALSE(src.isPlaying());
}

TEST(AudioSource, MissingClipIsLoggedAndPlaysNothing) {
    test::MediaWorld w;
    auto& src = w.world.CreateGameObject("Mute").AddComponent<AudioSource>();
    src.Play();
    src.PlayOneShot(nullptr);
    EXPECT_FALSE(src.isPlaying());
    EXPECT_EQ(src.oneShotCount(), 0u);
    // Play and PlayOneShot each log their own line, naming the object so that the bad content can
    // be found.
    EXPECT_EQ(w.world.log().Count("AudioSource on \"Mute\""), 2u);
    w.world.Step(0.02f);
    EXPECT_TRUE(w.media.CurrentMix().voices.empty());
}

TEST(AudioSource, OneShotsSoundOverTheClipAndExpireOnTheirOwn) {
    test::MediaWorld w;
    auto& go = w.world.CreateGameObject("Gun");
    go.transform().SetPosition({1, 2, 3});
    auto& src = go.AddComponent<AudioSource>();
    src.volume = 0.8f;
    src.clip = AudioClipFactory::Tone("hum", 5.0f);
    src.loop = true;
    src.Play();
    src.PlayOneShot(AudioClipFactory::Noise("shot", 0.3f), 0.5f);
    w.world.Step(0.02f);
    AudioMix mix = w.media.CurrentMix();
    ASSERT_EQ(mix.voices.size(), 2u);
    EXPECT_TRUE(mix.voices[0].loop);
    // A one-shot's volume is scaled by its source's: 0.8 * 0.5 = 0.4. It also takes the object's
    // position.
    EXPECT_FLOAT_EQ(mix.voices[1].volume, 0.4f);
    EXPECT_EQ(mix.voices[1].position, Vector3(1, 2, 3));
    // Both voices come from one source, so only the id tells them apart.
    EXPECT_NE(mix.voices[0].id, mix.voices[1].id);
    // The 0.3 s shot has run out by now, while the looping hum goes on.
    w.Run(0.4);
    EXPECT_EQ(w.media.CurrentMix().voices.size(), 1u);
    EXPECT_EQ(src.oneShotCount(), 0u);
}

TEST(AudioSource, UnheardOneShotsDoNotPileUp) {
    // With the silent output nothing gathers a mix, so a gun firing all match must still forget
    // the shots that have played out.
    test::MediaWorld w;
    auto& src = w.world.CreateGameObject("Gun").AddComponent<AudioSource>();
    const AudioClip shot = AudioClipFactory::Noise("shot", 0.1f);
    for (int i = 0; i < 50; ++i) {
        src.PlayOneShot(shot);
        w.Run(0.2);
    }
    // Every shot has played out, yet one is still counted: finished shots are dropped when the
    // next is fired or a mix is gathered, and neither has happened since the last one.
    EXPECT_EQ(src.oneShotCount(), 1u);
    src.PlayOneShot(shot);
    src.PlayOneShot(shot);  // both still sounding
    // Firing again dropped the finished shot, so these are the two new ones.
    EXPECT_EQ(src.oneShotCount(), 2u);
}

TEST(AudioListener, VolumeBelongsToTheWorldAndNeverGoesNegative) {
    test::MediaWorld a, b;
    AudioListener::SetVolume(a.world, 0.25f);
    EXPECT_FLOAT_EQ(AudioListener::GetVolume(a.world), 0.25f);
    // b keeps the default of 1, which shows that setting a's volume did not leak through shared
    // state.
    EXPECT_FLOAT_EQ(AudioListener::GetVolume(b.world), 1.0f);
    AudioListener::SetVolume(b.world, -3);
    EXPECT_FLOAT_EQ(AudioListener::GetVolume(b.world), 0.0f);
    a.world.Step(0.02f);
    EXPECT_FLOAT_EQ(a.media.CurrentMix().listenerVolume, 0.25f);
}

}  // namespace
}  // namespace vx
