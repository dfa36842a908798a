// SniperAnimation: fire and switch clips as the plain weapon's, and the queued three-part reload.
#include "SniperAnimation.h"

#include <cmath>

#include "WeaponAnimation.h"
#include "game/weapons/WeaponScript.h"
#include "platform/engine/GameObject.h"
#include "platform/media/Animation.h"

namespace vx::game {

// Turns weapon events into clips and poses the model by the clip that plays. Update polls the
// weapon; a new reload is cut into parts in queue_, the first starts at once, and running_ names
// the one now playing so Update can start the next when it ends. Fire, takeIn and takeOut call
// Interrupt first, or the rest of a broken-off reload would play after them. Awake has to run
// before all this, as it makes the clips and records the rest pose that LateUpdate moves.
void SniperAnimation::DescribeMessages(MessageTable& t) {
    t.Add("selectWeapon", &SniperAnimation::takeIn);
    t.Add("deselectWeapon", &SniperAnimation::takeOut);
}

Animation* SniperAnimation::animation() const { return GetComponent<Animation>(); }

void SniperAnimation::Awake() {
    Animation* anim = animation();
    if (!anim) anim = &gameObject().AddComponent<Animation>();
    EnsureClip(*anim, Idle, 1);
    EnsureClip(*anim, Shoot, 0.6f);
    EnsureClip(*anim, ReloadBegin, 0.5f);
    EnsureClip(*anim, ReloadMiddle, 0.3f);
    EnsureClip(*anim, ReloadEnd, 0.5f);
    EnsureClip(*anim, TakeIn, 0.4f);
    EnsureClip(*anim, TakeOut, 0.4f);
    // Update moves the reload on when a part stops playing, so a looping state, even one the
    // player already had, would hold the queue up for good.
    for (const auto& s : anim->states()) s->wrapMode = WrapMode::Once;
    anim->Play(Idle);
    pose_.Capture(gameObject());
}

// The Animation itself is left alone here; the caller starts the clip that takes over.
void SniperAnimation::Interrupt() {
    queue_.clear();
    running_.clear();
}

void SniperAnimation::Fire() {
    Interrupt();
    if (Animation* anim = animation()) RestartClip(*anim, Shoot, FireAnimationSpeed);
}

void SniperAnimation::takeIn() {
    Interrupt();
    if (Animation* anim = animation()) RestartClip(*anim, TakeIn, TakeInOutSpeed);
}

void SniperAnimation::takeOut() {
    Interrupt();
    if (Animation* anim = animation()) RestartClip(*anim, TakeOut, TakeInOutSpeed);
}

void SniperAnimation::Reloading(float reloadTime) {
    Animation* anim = animation();
    if (!anim) return;
    const AnimationState* a = anim->GetState(ReloadBegin);
    const AnimationState* b = anim->GetState(ReloadMiddle);
    const AnimationState* c = anim->GetState(ReloadEnd);
    if (!a || !b || !c) return;
    // With the lengths made in Awake and four repeats this is 0.5 + 0.3 * 4 + 0.5 = 2.2, so a
    // reloadTime of 1.1 gives k = 2.
    float total = a->length + b->length * ReloadMiddleRepeat + c->length;
    // A reload of no time (or clips of none) has no speed to fit: play at the clips' own rate.
    float k = reloadTime > 0 && total > 0 ? total / reloadTime : 1;
    // Comes after the early returns, so a missing clip leaves a running queue as it was; without
    // it a second reload would line up behind the first.
    Interrupt();
    queue_.push_back({ReloadBegin, k * 0.5f});
    // A huge or broken repeat count must not fill the queue without end.
    int repeats = std::isfinite(ReloadMiddleRepeat) ? static_cast<int>(std::ceil(ReloadMiddleRepeat)) : 0;
    for (int i = 0; i < repeats && i < 64; ++i) queue_.push_back({ReloadMiddle, k / 1.4f});
    queue_.push_back({ReloadEnd, k * 0.5f});
    // The first part fades in over what plays; the rest wait their turn.
    Queued first = queue_.front();
    queue_.pop_front();
    AnimationState* s = anim->GetState(first.clip);
    s->speed = first.speed;
    s->time = 0;
    anim->CrossFade(first.clip, 0.1f);
    running_ = first.clip;
}

void SniperAnimation::Update() {
    if (const WeaponScript* weapon = GetComponent<WeaponScript>()) {
        bool shot = false, reload = false;
        watch_.Poll(*weapon, shot, reload);
        if (reload) Reloading(ReloadSeconds(*weapon));
        else if (shot) Fire();
    }
    Animation* anim = animation();
    // The poll above comes first, so a shot has already emptied running_ here and no further
    // reload part starts.
    if (!anim || running_.empty() || anim->IsPlaying(running_)) return;
    if (queue_.empty()) {
        running_.clear();
        return;
    }
    Queued next = queue_.front();
    queue_.pop_front();
    // The next part is often the same middle clip again, which needs the stop and rewind in
    // RestartClip to play a second time.
    RestartClip(*anim, next.clip, next.speed);
    running_ = next.clip;
}

ClipMotion SniperAnimation::MotionOf(const std::string& clip) const {
    if (clip == Shoot) return ClipMotion::Kick;
    if (clip == ReloadBegin || clip == ReloadMiddle || clip == ReloadEnd) return ClipMotion::Reload;
    if (clip == TakeIn) return ClipMotion::Raise;
    if (clip == TakeOut) return ClipMotion::Lower;
    return ClipMotion::Still;
}

void SniperAnimation::LateUpdate() {
    if (Animation* anim = animation())
        PoseFromPlaying(*anim, pose_, [this](const std::string& c) { return MotionOf(c); });
}

}  // namespace vx::game
