// WeaponAnimation: plays the weapon's clips when it fires, reloads and is switched, and poses
// the primitive model by the playing clip.
#include "WeaponAnimation.h"

#include "game/weapons/WeaponScript.h"
#include "platform/engine/GameObject.h"
#include "platform/media/Animation.h"

namespace vx::game {

// Plays one clip per weapon event and moves the model to match. Update polls the weapon for a new
// shot or reload, while the select and deselect messages lead to takeIn and takeOut; all four end
// in RestartClip. LateUpdate then maps the strongest playing clip to a motion and applies its pose
// to the parts captured in Awake, which has to run first.
void WeaponAnimation::DescribeMessages(MessageTable& t) {
    t.Add("selectWeapon", &WeaponAnimation::takeIn);
    t.Add("deselectWeapon", &WeaponAnimation::takeOut);
}

bool RestartClip(Animation& animation, const std::string& clip, float speed) {
    AnimationState* s = animation.GetState(clip);
    if (!s) return false;
    // Stop and the zero time make a clip that still runs start over, as when a second shot falls
    // inside the first one's fire clip.
    animation.Stop(clip);
    s->speed = speed;
    s->time = 0;
    return animation.Play(clip);
}

void PoseFromPlaying(const Animation& animation, WeaponModelPose& pose,
                     const std::function<ClipMotion(const std::string&)>& motionOf) {
    const AnimationState* best = nullptr;
    // The strict comparison lets the earlier state win a tie. Poses are not blended: in a
    // cross-fade the model follows the new clip once its weight is the greater.
    for (const auto& s : animation.states())
        if (s->enabled && s->weight > 0 && (!best || s->weight > best->weight)) best = s.get();
    Vector3 offset{0};
    Quaternion rotation = math::Identity();
    if (best && best->length > 0)
        ClipPose(motionOf(best->name), best->normalizedTime(), offset, rotation);
    // Applied even when nothing plays: the zero offset and identity rotation put the parts back at
    // rest.
    pose.Apply(offset, rotation);
}

Animation* WeaponAnimation::animation() const { return GetComponent<Animation>(); }

void WeaponAnimation::Awake() {
    Animation* anim = animation();
    if (!anim) anim = &gameObject().AddComponent<Animation>();
    // The primitive models carry no clips of their own: these are theirs.
    EnsureClip(*anim, Idle, 1);
    EnsureClip(*anim, Shoot, 0.25f);
    EnsureClip(*anim, Reload, 1);
    EnsureClip(*anim, TakeIn, 0.4f);
    EnsureClip(*anim, TakeOut, 0.4f);
    for (const auto& s : anim->states()) s->wrapMode = WrapMode::Once;
    anim->Play(Idle);
    pose_.Capture(gameObject());
}

void WeaponAnimation::Fire() {
    if (Animation* anim = animation()) RestartClip(*anim, Shoot, FireAnimationSpeed);
}

void WeaponAnimation::Reloading(float reloadTime) {
    Animation* anim = animation();
    AnimationState* s = anim ? anim->GetState(Reload) : nullptr;
    // A reload of no time has no speed to last it: the clip keeps its own.
    if (!s) return;
    // A clip of 1 second and a reload of 2.5 give speed 0.4, so both end together.
    float speed = reloadTime > 0 ? s->length / reloadTime : 1;
    RestartClip(*anim, Reload, speed);
}

void WeaponAnimation::takeIn() {
    if (Animation* anim = animation()) RestartClip(*anim, TakeIn, TakeInOutSpeed);
}

void WeaponAnimation::takeOut() {
    if (Animation* anim = animation()) RestartClip(*anim, TakeOut, TakeInOutSpeed);
}

void WeaponAnimation::Update() {
    const WeaponScript* weapon = GetComponent<WeaponScript>();
    if (!weapon) return;
    bool shot = false, reload = false;
    watch_.Poll(*weapon, shot, reload);
    // When both come in one frame the reload wins, and the shot's clip is dropped.
    if (reload) Reloading(ReloadSeconds(*weapon));
    else if (shot) Fire();
}

ClipMotion WeaponAnimation::MotionOf(const std::string& clip) const {
    if (clip == Shoot) return ClipMotion::Kick;
    if (clip == Reload) return ClipMotion::Reload;
    if (clip == TakeIn) return ClipMotion::Raise;
    if (clip == TakeOut) return ClipMotion::Lower;
    return ClipMotion::Still;
}

void WeaponAnimation::LateUpdate() {
    if (Animation* anim = animation())
        PoseFromPlaying(*anim, pose_, [this](const std::string& c) { return MotionOf(c); });
}

}  // namespace vx::game
