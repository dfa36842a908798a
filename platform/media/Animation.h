// Animation: a clip-based animation player: named states, layers, wrap modes, fades, mixing.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "AnimationState.h"
#include "platform/engine/Component.h"

namespace vx {

class Animation : public Component {
public:
    std::string clip;  // the default clip, played when the object starts
    bool playAutomatically = true;
    std::vector<AnimationClipInfo> clips;  // declared by content; states are made from them

    void Awake() override;
    void Start() override;
    void OnDisable() override;

    AnimationState& AddClip(const AnimationClipInfo& info);
    AnimationState* GetState(std::string_view name) const;
    AnimationState* operator[](std::string_view name) const { return GetState(name); }
    const std::vector<std::unique_ptr<AnimationState>>& states() const { return states_; }

    // Plays a state at full weight and stops the others of its layer; false for an unknown name.
    bool Play(std::string_view name);
    bool Play() { return Play(clip); }
    // Fades the state in over `fadeLength` seconds and the others of its layer out.
    bool CrossFade(std::string_view name, float fadeLength = 0.3f);
    // Fades one state towards `targetWeight` and leaves every other state alone.
    bool Blend(std::string_view name, float targetWeight = 1, float fadeLength = 0.3f);
    void Stop();
    void Stop(std::string_view name);

    bool IsPlaying(std::string_view name) const;
    bool isPlaying() const;
    // The state most recently started by Play or CrossFade, while it plays.
    AnimationState* currentClip() const;

    // Moves every playing state on by `dt` seconds; the media subsystem calls this each frame.
    void Advance(float dt);

private:
    struct Fade {
        AnimationState* state;
        float target;
        float rate;  // weight per second
        bool stopAtZero;
    };
    AnimationState* Find(std::string_view name, const char* what) const;
    void Begin(AnimationState& s);
    void Halt(AnimationState& s);
    void FadeTo(AnimationState& s, float target, float length, bool stopAtZero);
    void CancelFade(const AnimationState& s);
    void Entered(AnimationState& s);

    std::vector<std::unique_ptr<AnimationState>> states_;
    std::vector<Fade> fades_;
    AnimationState* current_ = nullptr;
    bool built_ = false;
};

}  // namespace vx
