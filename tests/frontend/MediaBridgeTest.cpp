// MediaBridge: an AudioSource playing in the World is heard through the frontend's mixer, at
// the listener's volume, and silence returns once the mixer is detached.
#include <gtest/gtest.h>

#include "frontend/AudioMixer.h"
#include "frontend/MediaBridge.h"
#include "platform/engine/World.h"
#include "platform/media/AudioClipFactory.h"
#include "platform/media/AudioListener.h"
#include "platform/media/AudioSource.h"
#include "platform/media/MediaSystem.h"

using namespace vx;

// Plays a looping tone from a source in a stepped world and reads the result from the mixer
// itself, as a voice count and as mixed samples. Each count is read after a world step that
// follows the change.
TEST(MediaBridge, APlayingSourceSoundsInTheMixerAtTheListenerVolume) {
    WorldOptions o;
    o.name = "sound";
    o.logToConsole = false;
    World world(std::move(o));
    InstallMedia(world);
    auto mixer = std::make_shared<AudioMixer>(22050);
    AttachAudio(world, mixer);

    auto& source = world.CreateGameObject("Speaker").AddComponent<AudioSource>();
    source.playOnAwake = false;
    source.clip = AudioClipFactory::Tone("Beep", 1.0f, 441, 0.5f);
    source.loop = true;
    AudioListener::SetVolume(world, 0.5f);
    source.Play();
    world.Step(0.02f);
    EXPECT_EQ(mixer->activeVoices(), 1u);
    // Two floats per frame, so 200 frames need 400; the peak is taken over both channels.
    std::vector<float> out(2 * 200, 0.0f);
    mixer->Mix(out.data(), 200);
    float peak = 0;
    for (float v : out) peak = std::max(peak, std::abs(v));
    EXPECT_NEAR(peak, 0.25f, 0.02f) << "the tone's 0.5 at half the listener volume";

    source.Stop();
    world.Step(0.02f);
    EXPECT_EQ(mixer->activeVoices(), 0u);
    // Playing again before the detach, with no step between, means the zero count below can't be
    // left over from the earlier Stop.
    source.Play();
    DetachAudio(world);
    world.Step(0.02f);
    EXPECT_EQ(mixer->activeVoices(), 0u) << "a detached mixer hears nothing more";
}
