// AnimationState: wrapping of clip time and the mixing-root test.
#include "AnimationState.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Transform.h"

namespace vx {

// Reads and writes clip declarations, turns a state's running time into a position within the
// clip, and decides which transforms the state touches. Reading is strict: an unknown key, a
// missing name or a bad length throws. The playback time is stored unwrapped, so wrapping happens
// only when a sample is asked for.
void FieldCodec<AnimationClipInfo>::Read(const Json& j, AnimationClipInfo& out,
                                         ContentContext& ctx) {
    if (!j.is_object()) detail::WrongType("a clip {name, length, ...}", j);
    // Keys absent from the JSON keep the struct's defaults, not what `out` held before.
    out = {};
    for (auto& [key, value] : j.items()) {
        if (key == "name")
            FieldCodec<std::string>::Read(value, out.name, ctx);
        else if (key == "length")
            FieldCodec<float>::Read(value, out.length, ctx);
        else if (key == "wrapMode")
            FieldCodec<WrapMode>::Read(value, out.wrapMode, ctx);
        else if (key == "speed")
            FieldCodec<float>::Read(value, out.speed, ctx);
        else if (key == "layer")
            FieldCodec<int>::Read(value, out.layer, ctx);
        else
            throw FieldError("unknown clip key \"" + key + "\"");
    }
    if (out.name.empty()) throw FieldError("a clip needs a name");
    // Written as a negated test so that NaN is rejected too.
    if (!(out.length >= 0)) throw FieldError("clip \"" + out.name + "\" has a negative length");
}

Json FieldCodec<AnimationClipInfo>::Write(const AnimationClipInfo& c, ContentContext&) {
    return Json{{"name", c.name},
                {"length", c.length},
                {"wrapMode", static_cast<int>(c.wrapMode)},
                {"speed", c.speed},
                {"layer", c.layer}};
}

float AnimationState::SampleTime() const {
    if (length <= 0) return 0;
    switch (wrapMode) {
        case WrapMode::Loop: {
            float t = std::fmod(time, length);
            // fmod keeps the sign of time, so backwards play needs the shift: length 2 and time
            // -0.5 give 1.5.
            return t < 0 ? t + length : t;
        }
        case WrapMode::PingPong: {
            // One round trip is twice the length: with length 2, time 3 is on the way back and
            // gives 1, while time 5 gives 1 on the way out.
            float t = std::fmod(std::fabs(time), 2 * length);
            return t > length ? 2 * length - t : t;
        }
        case WrapMode::Once:
        case WrapMode::ClampForever:
            return std::clamp(time, 0.0f, length);
    }
    return 0;
}

void AnimationState::AddMixingTransform(Transform& mix, bool recursive) {
    for (auto& m : mixes_)
        if (m.root.Get() == &mix) {
            m.recursive = recursive;
            return;
        }
    mixes_.push_back({Ref<Transform>(&mix), recursive});
}

void AnimationState::RemoveMixingTransform(Transform& mix) {
    std::erase_if(mixes_, [&](const Mix& m) { return m.root.Get() == &mix; });
}

bool AnimationState::Affects(const Transform& t) const {
    if (mixes_.empty()) return true;
    for (auto& m : mixes_) {
        const Transform* root = m.root.Get();
        // Roots that no longer resolve are skipped but still count as entries, so a state whose
        // roots are all gone affects nothing rather than everything.
        if (!root) continue;
        if (root == &t) return true;
        if (!m.recursive) continue;
        for (const Transform* p = t.parent(); p; p = p->parent())
            if (p == root) return true;
    }
    return false;
}

}  // namespace vx
