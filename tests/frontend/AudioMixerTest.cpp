// AudioMixer: voices start where they are, sound at the listener's volume, stop when gone,
// and never restart after their end.
#include <gtest/gtest.h>

#include <cstdio>

#include "frontend/AudioMixer.h"
#include "frontend/SdlAudio.h"

using namespace vx;

namespace {

// Every sample holds the same value, so an expected output is that value times the volumes, and
// any frame past the clip's end stands out as 0. At the default rate of 1000 one frame lasts 1 ms:
// 100 frames give a length of 0.1 s.
AudioClip Constant(std::string name, float value, int frames, int rate = 1000) {
    auto clip = std::make_shared<AudioClipAsset>();
    clip->name = std::move(name);
    clip->frequency = rate;
    clip->channels = 1;
    clip->samples.assign(static_cast<size_t>(frames), value);
    clip->length = static_cast<float>(frames) / rate;
    return clip;
}

AudioMix MixOf(std::vector<AudioVoice> voices, float listener = 1) {
    AudioMix m;
    m.listenerVolume = listener;
    m.voices = std::move(voices);
    return m;
}

// The output is interleaved stereo: frame n has its left sample at 2 * n and its right at 2 * n +
// 1. The mixer keeps its voices' positions between calls, so a second pull carries on where the
// first stopped.
std::vector<float> Pull(AudioMixer& mixer, int frames) {
    std::vector<float> out(static_cast<size_t>(frames) * 2, 0.0f);
    mixer.Mix(out.data(), frames);
    return out;
}

}  // namespace

TEST(AudioMixer, MixesVoicesAtTheirVolumeTimesTheListenerVolume) {
    AudioMixer mixer(1000);
    AudioClip clip = Constant("c", 0.5f, 100);
    mixer.Present(MixOf(
        {{.id = 1, .clip = clip, .volume = 0.8f}, {.id = 2, .clip = clip, .volume = 0.4f}}, 0.5f));
    auto out = Pull(mixer, 10);
    // 0.5 * 1.2 * 0.5 = 0.3: the two voices add up before the listener's volume halves them.
    EXPECT_NEAR(out[0], 0.5f * (0.8f + 0.4f) * 0.5f, 1e-5);
    EXPECT_EQ(out[0], out[1]) << "mono plays on both sides";
}

TEST(AudioMixer, AVoiceThatEndedIsNotRestartedAndAVanishedOneStops) {
    AudioMixer mixer(1000);
    AudioClip clip = Constant("short", 1, 5);
    AudioVoice v{.id = 9, .clip = clip};
    mixer.Present(MixOf({v}));
    auto first = Pull(mixer, 10);
    // Five samples fill frames 0 to 4, so index 8 is the last one heard and index 10 the first
    // silent one.
    EXPECT_EQ(first[2 * 4], 1.0f);
    EXPECT_EQ(first[2 * 5], 0.0f) << "silence after the clip's last sample";
    mixer.Present(MixOf({v}));  // the game still lists it this frame
    EXPECT_EQ(Pull(mixer, 10)[0], 0.0f) << "finished, not started again";

    AudioClip loop = Constant("loop", 1, 5);
    mixer.Present(MixOf({{.id = 10, .clip = loop, .loop = true}}));
    // Frame 17 falls in the fourth pass over the five samples, at sample 2.
    EXPECT_EQ(Pull(mixer, 20)[2 * 17], 1.0f) << "a loop wraps";
    // A looping voice has no end of its own; leaving it out of the mix is what stops it here.
    mixer.Present(MixOf({}));
    EXPECT_EQ(Pull(mixer, 4)[0], 0.0f);
    EXPECT_EQ(mixer.activeVoices(), 0u);
}

TEST(AudioMixer, AVoiceMetLateStartsAtItsTimeAndClipsAreResampled) {
    AudioMixer mixer(2000);
    auto ramp = std::make_shared<AudioClipAsset>();
    ramp->name = "ramp";
    ramp->frequency = 1000;
    // Sample i holds i / 100, so an output value tells which source position it came from.
    for (int i = 0; i < 100; ++i) ramp->samples.push_back(i / 100.0f);
    mixer.Present(MixOf({{.id = 1, .clip = ramp, .time = 0.05f}}));  // 50 ms in
    auto out = Pull(mixer, 2);
    // 0.05 s at 1000 Hz is sample 50, hence 0.50; one output frame at 2000 Hz moves half a sample,
    // to 50.5, hence 0.505.
    EXPECT_NEAR(out[0], 0.50f, 1e-4);
    EXPECT_NEAR(out[2], 0.505f, 1e-4) << "twice the rate: halfway between two source samples";
}

TEST(AudioMixer, AnUnreadableClipIsReportedOnceAndSkipped) {
    int decodes = 0;
    AudioMixer mixer(1000, [&](const std::string&, int) -> std::shared_ptr<const PcmClip> {
        ++decodes;
        return nullptr;
    });
    // With no samples of its own and only a file, the clip has to go through the decoder above,
    // which returns null.
    auto broken = std::make_shared<AudioClipAsset>();
    broken->name = "Sounds/Broken";
    broken->file = "/nowhere/broken.wav";
    // The same voice is presented three times, yet the decoder must run once: the failure is
    // remembered.
    for (int frame = 0; frame < 3; ++frame) {
        mixer.Present(MixOf({{.id = 1, .clip = broken}}));
        EXPECT_EQ(Pull(mixer, 4)[0], 0.0f);
    }
    EXPECT_EQ(decodes, 1);
    EXPECT_EQ(mixer.TakeProblems(), std::vector<std::string>{"Sounds/Broken"});
    // Taking the problems empties the list, so a name is handed out once.
    EXPECT_TRUE(mixer.TakeProblems().empty());
}

TEST(SdlAudio, DecodesTheGeneratedClipsAndRefusesABrokenFile) {
    auto pcm =
        SdlAudio::DecodeWav(std::string(VX_CONTENT_DIR) + "/resources/Sounds/Fire.wav", 44100);
    ASSERT_NE(pcm, nullptr);
    EXPECT_EQ(pcm->channels, 1);
    // 0.18 s at 44100 Hz is 7938 frames, give or take 441.
    EXPECT_NEAR(static_cast<double>(pcm->frames()) / 44100, 0.18, 0.01)
        << "22050 Hz doubled, same length";
    std::string broken = ::testing::TempDir() + "broken.wav";
    std::FILE* f = std::fopen(broken.c_str(), "wb");
    std::fputs("RIFF\x10\0\0\0WAVEjunk", f);
    std::fclose(f);
    EXPECT_EQ(SdlAudio::DecodeWav(broken, 44100), nullptr);
    EXPECT_EQ(SdlAudio::DecodeWav("/nowhere/missing.wav", 44100), nullptr);
}
