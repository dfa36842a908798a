// CharacterModel: the figure's parts hang flat under the model object; each belongs to one joint
// and is moved about the joint's pivot, the joints chained pelvis -> spine -> neck and arms,
// pelvis -> legs.
#include "CharacterModel.h"

#include <string_view>

#include "game/common/Presentation.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/engine/Transform.h"
#include "platform/media/Animation.h"
#include "platform/physics/Collider.h"

namespace vx::game {

namespace {

struct PartOfJoint {
    std::string_view name;
    Joint joint;
    // Carried by the joint but kept square to the body above it: a weapon held in the hand
    // points ahead whether the arm hangs or is raised.
    bool level = false;
};
constexpr std::array<PartOfJoint, 14> kRig = {{{"Hips", Joint::Pelvis},
                                               {"Torso", Joint::Spine},
                                               {"Vest", Joint::Spine},
                                               {"Head", Joint::Neck},
                                               {"Headgear", Joint::Neck},
                                               {"ArmLeft", Joint::ShoulderL},
                                               {"HandLeft", Joint::ShoulderL},
                                               {"ArmRight", Joint::ShoulderR},
                                               {"HandRight", Joint::ShoulderR},
                                               {"ThirdPersonWeapons", Joint::ShoulderR, true},
                                               {"LegLeft", Joint::HipL},
                                               {"BootLeft", Joint::HipL},
                                               {"LegRight", Joint::HipR},
                                               {"BootRight", Joint::HipR}}};

constexpr std::array<Joint, kJointCount> kParent = {Joint::Pelvis, Joint::Pelvis, Joint::Spine,
                                                    Joint::Spine,  Joint::Spine,  Joint::Pelvis,
                                                    Joint::Pelvis};

constexpr float kMaxLookPitch = 60, kMaxLookYaw = 70;  // degrees
constexpr float kSpineShare = 0.4f;                    // of the look; the neck turns the rest

size_t At(Joint j) {
    return static_cast<size_t>(j);
}

// A rigid move x -> q x + t.
struct Move {
    Quaternion q = math::Identity();
    Vector3 t{0};
    Move Then(const Move& local) const { return {q * local.q, q * local.t + t}; }
};

// Unseen, a part counts only for what it carries: a hit box, or the weapons in the hand.
bool Matters(const Transform& part, const PartOfJoint& rig) {
    return rig.level || part.gameObject().GetComponentInChildren<Collider>(true);
}

}  // namespace

void CharacterModel::Awake() {
    Animation* animation = GetComponent<Animation>();
    if (!animation) animation = &gameObject().AddComponent<Animation>();
    EnsureCharacterClips(*animation);
    Capture();
}

void CharacterModel::Capture() {
    // Pivots where an average figure has its joints; the parts found move them to theirs.
    pivots_ = {Vector3{0, 0.8f, 0},      Vector3{0, 0.85f, 0},    Vector3{0, 1.38f, 0},
               Vector3{-0.3f, 1.36f, 0}, Vector3{0.3f, 1.36f, 0}, Vector3{-0.11f, 0.78f, 0},
               Vector3{0.11f, 0.78f, 0}};
    parts_.clear();
    const bool drawn = GetWorld().Statics<Presentation>().drawn;
    for (Transform* child : transform().children()) {
        const std::string& name = child->gameObject().name();
        for (const PartOfJoint& r : kRig)
            if (r.name == name)
                parts_.push_back({Ref(child), child->localPosition(), child->localRotation(),
                                  r.joint, r.level, drawn || Matters(*child, r)});
        const Vector3 p = child->localPosition();
        if (name == "Hips") {
            pivots_[At(Joint::Pelvis)] = p;
            pivots_[At(Joint::Spine)] = p + Vector3{0, 0.05f, 0};
        }
        if (name == "Head") pivots_[At(Joint::Neck)] = p - Vector3{0, 0.14f, 0};
        if (name == "ArmLeft") pivots_[At(Joint::ShoulderL)] = p + Vector3{0, 0.27f, 0};
        if (name == "ArmRight") pivots_[At(Joint::ShoulderR)] = p + Vector3{0, 0.27f, 0};
        if (name == "LegLeft") pivots_[At(Joint::HipL)] = p + Vector3{0, 0.38f, 0};
        if (name == "LegRight") pivots_[At(Joint::HipR)] = p + Vector3{0, 0.38f, 0};
    }
}

void CharacterModel::SetLook(float pitch, float yaw) {
    lookPitch_ = math::Clamp(pitch, -kMaxLookPitch, kMaxLookPitch);
    lookYaw_ = math::Clamp(yaw, -kMaxLookYaw, kMaxLookYaw);
}

CharacterPose CharacterModel::Sample(const Animation& animation) const {
    CharacterPose body;
    float bodyWeight = 0;
    for (const auto& s : animation.states()) {
        CharacterPose p;
        if (!s->enabled || s->weight <= 0 || !BodyClipPose(s->name, s->SampleTime(), p)) continue;
        bodyWeight += s->weight;
        body = Mix(body, p, s->weight / bodyWeight);
    }
    // An upper-body clip takes the arms it is mixed into (all of them when it names no root).
    for (const auto& s : animation.states()) {
        CharacterPose arms;
        if (!s->enabled || s->weight <= 0 || !UpperClipPose(s->name, s->SampleTime(), arms))
            continue;
        for (const Part& part : parts_) {
            const bool arm = part.joint == Joint::ShoulderL || part.joint == Joint::ShoulderR;
            if (!arm) continue;  // before the handle, which costs a lookup
            Transform* t = part.t.Get();
            if (!t || !s->Affects(*t)) continue;
            Vector3& turn = body[part.joint];
            turn = turn + (arms[part.joint] - turn) * std::min(1.0f, s->weight);
        }
    }
    body[Joint::Spine] += Vector3{lookPitch_, lookYaw_, 0} * kSpineShare;
    body[Joint::Neck] += Vector3{lookPitch_, lookYaw_, 0} * (1 - kSpineShare);
    return body;
}

void CharacterModel::Apply(const CharacterPose& pose) {
    std::array<Move, kJointCount> moves;
    for (int i = 0; i < kJointCount; ++i) {
        const Joint j = static_cast<Joint>(i);
        const Vector3 p = pivots_[At(j)];
        Move local;
        local.q = math::Euler(pose[j]);
        local.t = p - local.q * p + (j == Joint::Pelvis ? pose.offset : Vector3{0});
        moves[At(j)] = j == Joint::Pelvis ? local : moves[At(kParent[At(j)])].Then(local);
    }
    for (const Part& part : parts_) {
        Transform* t = part.posed ? part.t.Get() : nullptr;
        if (!t) continue;
        const Move& m = moves[At(part.joint)];
        const Move& turn = part.level ? moves[At(kParent[At(part.joint)])] : m;
        t->SetLocalPosition(m.q * part.position + m.t);
        t->SetLocalRotation(turn.q * part.rotation);
    }
}

void CharacterModel::LateUpdate() {
    const Animation* animation = GetComponent<Animation>();
    if (!animation) return;
    const CharacterPose pose = Sample(*animation);
    // A figure that holds still (standing, or a corpse that has come to rest) leaves its parts,
    // and their colliders, where they are.
    if (posed_ && pose.turn == pose_.turn && pose.offset == pose_.offset) return;
    pose_ = pose;
    posed_ = true;
    Apply(pose_);
}

}  // namespace vx::game
