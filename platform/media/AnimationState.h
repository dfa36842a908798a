// AnimationState: one named clip of an animation player, with its playback state.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/FieldCodec.h"
#include "platform/engine/Ref.h"

namespace vx {

class Transform;

enum class WrapMode { Once = 0, Loop = 1, PingPong = 2, ClampForever = 3 };

template <>
struct EnumNames<WrapMode> {
    static constexpr std::array<std::pair<WrapMode, std::string_view>, 4> values{
        {{WrapMode::Once, "Once"},
         {WrapMode::Loop, "Loop"},
         {WrapMode::PingPong, "PingPong"},
         {WrapMode::ClampForever, "ClampForever"}}};
};

// A clip as content declares it.
struct AnimationClipInfo {
    std::string name;
    float length = 1;  // seconds
    WrapMode wrapMode = WrapMode::Once;
    float speed = 1;
    int layer = 0;
};

template <>
struct FieldCodec<AnimationClipInfo> {
    static void Read(const Json& j, AnimationClipInfo& out, ContentContext& ctx);
    static Json Write(const AnimationClipInfo& c, ContentContext& ctx);
};

class AnimationState {
public:
    explicit AnimationState(const AnimationClipInfo& info)
        : name(info.name),
          length(info.length),
          wrapMode(info.wrapMode),
          speed(info.speed),
          layer(info.layer) {}

    std::string name;
    float length;  // seconds
    WrapMode wrapMode;
    float speed;       // 1 plays at the clip's own rate; negative plays backwards
    int layer;         // higher layers override lower ones where they mix
    float weight = 0;  // blend weight 0..1
    float time = 0;    // seconds since the clip started, not wrapped
    bool enabled = false;

    // The time within the clip that a pose is sampled at, after wrapping.
    float SampleTime() const;
    float normalizedTime() const { return length > 0 ? time / length : 0; }

    // Limits this state to `mix` (and, if recursive, everything below it).
    void AddMixingTransform(Transform& mix, bool recursive = true);
    void RemoveMixingTransform(Transform& mix);
    // True when this state animates `t`: no mixing roots, or `t` is at or below one.
    bool Affects(const Transform& t) const;

private:
    struct Mix {
        Ref<Transform> root;
        bool recursive;
    };
    std::vector<Mix> mixes_;
};

}  // namespace vx
