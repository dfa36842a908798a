// Animation: state changes, weight fades and time advance of the animation player.
#include "Animation.h"

#include <algorithm>
#include <cmath>

#include "AnimationStateBehaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"

namespace vx {

// Plays named clips by keeping a weight, a time and an enabled flag per state, which Advance moves
// on each frame. Play, CrossFade and Blend look a state up, start it through Begin and set its
// weight at once or queue a fade; Halt is the common way out and also drops the state's fade.
// Fades and current_ point into states_, whose entries are held by unique_ptr so their addresses
// survive growth of the vector.
void Animation::Awake() {
    if (built_) return;
    built_ = true;
    // A state may already exist from an AddClip before Awake, or from a repeated name; the first
    // one is kept.
    for (auto& info : clips)
        if (!GetState(info.name)) states_.push_back(std::make_unique<AnimationState>(info));
}

void Animation::Start() {
    if (playAutomatically && !clip.empty()) Play(clip);
}

void Animation::OnDisable() {
    Stop();
}

AnimationState& Animation::AddClip(const AnimationClipInfo& info) {
    // Replacing in place keeps outstanding pointers to the state valid, but resets its time,
    // weight, enabled flag and mixing roots.
    if (AnimationState* s = GetState(info.name)) {
        *s = AnimationState(info);
        return *s;
    }
    clips.push_back(info);
    states_.push_back(std::make_unique<AnimationState>(info));
    return *states_.back();
}

AnimationState* Animation::GetState(std::string_view name) const {
    for (auto& s : states_)
        if (s->name == name) return s.get();
    return nullptr;
}

AnimationState* Animation::Find(std::string_view name, const char* what) const {
    AnimationState* s = GetState(name);
    if (!s)
        GetWorld().log().Warningf("Animation on \"{}\": {} of unknown clip \"{}\"",
                                  gameObject().name(), what, name);
    return s;
}

void Animation::Begin(AnimationState& s) {
    bool entering = !s.enabled;
    // A backwards clip starts at its end; from 0 a Once clip would count as finished on the first
    // Advance. A state that is already running keeps its time and triggers no enter hooks.
    if (entering) s.time = s.speed < 0 ? s.length : 0;
    s.enabled = true;
    current_ = &s;
    if (entering) Entered(s);
}

void Animation::Halt(AnimationState& s) {
    s.enabled = false;
    s.weight = 0;
    s.time = 0;
    CancelFade(s);
}

void Animation::CancelFade(const AnimationState& s) {
    std::erase_if(fades_, [&](const Fade& f) { return f.state == &s; });
}

// A state has at most one fade, so a new one replaces the old.
void Animation::FadeTo(AnimationState& s, float target, float length, bool stopAtZero) {
    CancelFade(s);
    if (length <= 0) {
        s.weight = target;
        if (stopAtZero && target <= 0) Halt(s);
        return;
    }
    // The rate is for a full change of 1, so a smaller change ends sooner: with length 0.5 the
    // rate is 2 per second, and going from 0.5 to 0 takes 0.25 seconds.
    fades_.push_back({&s, target, 1.0f / length, stopAtZero});
}

void Animation::Entered(AnimationState& s) {
    // Behaviours may add or remove components: take Refs before calling any of them.
    std::vector<Ref<AnimationStateBehaviour>> hooks;
    for (auto* b : gameObject().GetComponentsInChildren<AnimationStateBehaviour>())
        if (b->state.empty() || b->state == s.name) hooks.emplace_back(b);
    // An earlier hook may have removed or disabled a later one, so each is checked again just
    // before its call.
    for (auto& h : hooks)
        if (auto* b = h.Get(); b && b->isActiveAndEnabled()) b->OnStateEnter(*this, s);
}

bool Animation::Play(std::string_view name) {
    AnimationState* s = Find(name, "Play");
    if (!s) return false;
    for (auto& other : states_)
        if (other.get() != s && other->layer == s->layer && other->enabled) Halt(*other);
    // Without this, a fade still running on the state would pull its weight away from 1 in the
    // next Advance.
    CancelFade(*s);
    s->weight = 1;
    Begin(*s);
    return true;
}

bool Animation::CrossFade(std::string_view name, float fadeLength) {
    AnimationState* s = Find(name, "CrossFade");
    if (!s) return false;
    if (fadeLength <= 0) return Play(name);
    for (auto& other : states_)
        if (other.get() != s && other->layer == s->layer && other->enabled)
            FadeTo(*other, 0, fadeLength, true);
    // A state that is already running fades on from its present weight, which avoids a jump.
    if (!s->enabled) s->weight = 0;
    Begin(*s);
    FadeTo(*s, 1, fadeLength, false);
    return true;
}

bool Animation::Blend(std::string_view name, float targetWeight, float fadeLength) {
    AnimationState* s = Find(name, "Blend");
    if (!s) return false;
    if (!s->enabled) {
        s->weight = 0;
        Begin(*s);
    }
    FadeTo(*s, std::clamp(targetWeight, 0.0f, 1.0f), fadeLength, false);
    return true;
}

void Animation::Stop() {
    for (auto& s : states_) Halt(*s);
    fades_.clear();
    current_ = nullptr;
}

void Animation::Stop(std::string_view name) {
    if (AnimationState* s = GetState(name)) {
        Halt(*s);
        if (current_ == s) current_ = nullptr;
    }
}

bool Animation::IsPlaying(std::string_view name) const {
    AnimationState* s = GetState(name);
    return s && s->enabled;
}

bool Animation::isPlaying() const {
    return std::any_of(states_.begin(), states_.end(), [](auto& s) { return s->enabled; });
}

AnimationState* Animation::currentClip() const {
    // A Once clip that runs out is halted without clearing current_, so the enabled flag decides
    // here.
    return current_ && current_->enabled ? current_ : nullptr;
}

void Animation::Advance(float dt) {
    for (auto& f : fades_) {
        float step = f.rate * dt;
        float w = f.state->weight;
        // Clamping to the target makes the weight land on it exactly, which the equality test
        // below depends on.
        f.state->weight =
            w < f.target ? std::min(w + step, f.target) : std::max(w - step, f.target);
    }
    // Halt erases from fades_ itself, so the finished states are gathered first and halted after
    // the erase.
    std::vector<AnimationState*> faded;
    std::erase_if(fades_, [&](const Fade& f) {
        if (f.state->weight != f.target) return false;
        if (f.stopAtZero && f.target <= 0) faded.push_back(f.state);
        return true;
    });
    for (auto* s : faded) Halt(*s);

    for (auto& s : states_) {
        if (!s->enabled) continue;
        s->time += dt * s->speed;
        // Only Once stops by itself; the other modes let time run on unwrapped and leave the
        // folding to SampleTime.
        bool ended = s->speed >= 0 ? s->time >= s->length : s->time <= 0;
        if (ended && s->wrapMode == WrapMode::Once) Halt(*s);
    }
}

}  // namespace vx
