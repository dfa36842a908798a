// Tests of the media subsystem: installation, the frame hand-off to the output, content names.
#include <gtest/gtest.h>

#include "MediaWorld.h"
#include "platform/media/AudioClipFactory.h"
#include "platform/media/AudioSource.h"
#include "platform/media/Light.h"

namespace vx {
namespace {

// Checks that media installs once per world, hands a mix to the output in each frame and sets up
// its components from scene content. CountingOutput takes the place of a real output. The system
// takes ownership of it in SetOutput, so it reports through pointers to the test's own locals,
// which must be set before the first frame and stay alive for as long as frames are presented.
struct CountingOutput : AudioOutput {
    int* frames;
    size_t* voices;
    void Present(const AudioMix& mix) override {
        ++*frames;
        *voices = mix.voices.size();
    }
};

TEST(MediaSystem, InstallsOnceAndPresentsEveryFrameToTheOutput) {
    test::MediaWorld w;
    // MediaWorld has already installed media, so a second call must return the same system and not
    // replace it.
    EXPECT_EQ(&InstallMedia(w.world), &w.media);
    int frames = 0;
    size_t voices = 0;
    auto out = std::make_unique<CountingOutput>();
    out->frames = &frames;
    out->voices = &voices;
    w.media.SetOutput(std::move(out));
    auto& src = w.world.CreateGameObject("S").AddComponent<AudioSource>();
    src.clip = AudioClipFactory::Tone("beep", 1.0f);
    src.Play();
    w.Run(0.1);
    // 0.1 s in frames of 0.02 s makes 5 calls to Present.
    EXPECT_EQ(frames, 5);
    EXPECT_EQ(voices, 1u);
    // src must not be used after this; its voice is gone from the next frame's mix.
    w.world.Destroy(src.gameObject());
    w.world.Step(0.02f);
    EXPECT_EQ(voices, 0u);
}

TEST(MediaSystem, ContentConfiguresLightsAndSources) {
    test::MediaWorld w;
    // The scene refers to the clip by name, so the clip has to be in the resources before the
    // load.
    w.world.resources().AddAudioClip("hum", AudioClipFactory::Tone("hum", 1.0f));
    Json scene = Json::parse(R"({"name": "L", "objects": [{"name": "Lamp", "components": [
        {"type": "Light", "lightType": "Spot", "intensity": 2.5, "color": "#FF0000"},
        {"type": "AudioSource", "clip": "hum", "loop": true, "volume": 0.3}]}]})");
    ASSERT_TRUE(w.world.sceneManager().LoadSceneFromJson("L", scene, "L.json"));
    w.world.Step(0.02f);
    GameObject* lamp = w.world.Find("Lamp");
    ASSERT_NE(lamp, nullptr);
    EXPECT_FLOAT_EQ(lamp->GetComponent<Light>()->intensity, 2.5f);
    EXPECT_FLOAT_EQ(lamp->GetComponent<Light>()->color.r, 1.0f);
    EXPECT_EQ(lamp->GetComponent<Light>()->type, LightType::Spot);
    auto* src = lamp->GetComponent<AudioSource>();
    EXPECT_TRUE(src->isPlaying());  // playOnAwake with a configured clip
    EXPECT_FLOAT_EQ(src->volume, 0.3f);
}

}  // namespace
}  // namespace vx
