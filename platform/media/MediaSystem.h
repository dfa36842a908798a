// MediaSystem: the World subsystem that advances animation players and particle systems and
// hands the sounding voices to the audio output once a frame.
#pragma once

#include <memory>

#include "AudioOutput.h"
#include "platform/engine/WorldSubsystem.h"

namespace vx {

class World;
class ComponentRegistry;

class MediaSystem : public WorldSubsystem {
public:
    explicit MediaSystem(World& world);

    void OnUpdate(float dt) override;
    void OnFrameEnd() override;

    // The frontend swaps in its mixer; null puts the silent output back.
    void SetOutput(std::unique_ptr<AudioOutput> output);
    AudioOutput& output() { return *output_; }
    // What is sounding now, for a mixer that pulls between frames.
    AudioMix CurrentMix();

private:
    World& world_;
    std::unique_ptr<AudioOutput> output_;
};

// Installs the media subsystem once; later calls return the installed one.
MediaSystem& InstallMedia(World& world);
// Makes the media components available to scenes and templates.
void RegisterMediaComponents(ComponentRegistry& registry);

}  // namespace vx
