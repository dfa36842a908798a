// Transform: world-space poses computed through the parent chain.
#include "Transform.h"

#include <algorithm>
#include <stdexcept>

#include <glm/gtc/matrix_transform.hpp>

#include "GameObject.h"
#include "World.h"

namespace vx {

Vector3 Transform::position() const {
    // Called for its side effect: if the chain changed, it clears `cached_`, so the bit tested
    // next can be trusted to describe the current pose.
    chainStamp();
    if (!(cached_ & kPosition)) {
        worldPosition_ = parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
        cached_ |= kPosition;
    }
    return worldPosition_;
}

void Transform::SetPosition(const Vector3& p) {
    // The pose is stored only in parent space, so a world position is converted before it is kept.
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    Touch();
}

Quaternion Transform::rotation() const {
    chainStamp();
    if (!(cached_ & kRotation)) {
        // Normalizing at each level keeps rounding errors from building up down a deep chain.
        worldRotation_ =
            parent_ ? glm::normalize(parent_->rotation() * localRotation_) : localRotation_;
        cached_ |= kRotation;
    }
    return worldRotation_;
}

void Transform::SetRotation(const Quaternion& q) {
    Quaternion n = glm::normalize(q);
    // Solves parent * local = n for the local rotation.
    localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * n) : n;
    Touch();
}

Vector3 Transform::lossyScale() const {
    chainStamp();
    if (!(cached_ & kScale)) {
        // A plain product per axis: skew from a rotated, unevenly scaled parent does not show up
        // in it.
        worldScale_ = parent_ ? parent_->lossyScale() * localScale_ : localScale_;
        cached_ |= kScale;
    }
    return worldScale_;
}

glm::mat4 Transform::localToWorldMatrix() const {
    // Scale applies first, then rotation, then translation, the same order as TransformPoint; the
    // two must stay in step.
    glm::mat4 local = glm::translate(glm::mat4(1), localPosition_) *
                      glm::mat4_cast(localRotation_) * glm::scale(glm::mat4(1), localScale_);
    return parent_ ? parent_->localToWorldMatrix() * local : local;
}

Vector3 Transform::TransformPoint(const Vector3& p) const {
    Vector3 local = localRotation_ * (localScale_ * p) + localPosition_;
    return parent_ ? parent_->TransformPoint(local) : local;
}

Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    // Undoes TransformPoint from the root downwards: the ancestors first, then this transform's
    // translation, rotation and scale.
    Vector3 inParent = parent_ ? parent_->InverseTransformPoint(p) : p;
    Vector3 unrotated = glm::inverse(localRotation_) * (inParent - localPosition_);
    // An axis scaled to zero has no inverse, so its coordinate comes back as 0 rather than
    // infinity.
    auto safeDiv = [](float a, float s) { return s != 0.0f ? a / s : 0.0f; };
    return {safeDiv(unrotated.x, localScale_.x), safeDiv(unrotated.y, localScale_.y),
            safeDiv(unrotated.z, localScale_.z)};
}

Vector3 Transform::TransformVector(const Vector3& v) const {
    Vector3 local = localRotation_ * (localScale_ * v);
    return parent_ ? parent_->TransformVector(local) : local;
}

void Transform::Translate(const Vector3& delta, Space relativeTo) {
    // In Self space the delta is turned by the world rotation but not scaled, so its length stays
    // in world units.
    SetPosition(position() + (relativeTo == Space::Self ? TransformDirection(delta) : delta));
}

void Transform::Rotate(const Vector3& euler, Space relativeTo) {
    Quaternion q = math::Euler(euler);
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    if (relativeTo == Space::Self)
        SetLocalRotation(localRotation_ * q);
    else
        SetRotation(q * rotation());
}

void Transform::Rotate(const Vector3& axis, float degrees, Space relativeTo) {
    if (relativeTo == Space::Self)
        SetLocalRotation(localRotation_ * math::AngleAxis(degrees, axis));
    else
        SetRotation(math::AngleAxis(degrees, axis) * rotation());
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float degrees) {
    Quaternion q = math::AngleAxis(degrees, axis);
    SetPosition(point + q * (position() - point));
    SetRotation(q * rotation());
}

void Transform::LookAt(const Vector3& worldPoint, const Vector3& worldUp) {
    Vector3 d = worldPoint - position();
    // Closer than this there is no usable direction, so the rotation is left alone.
    if (glm::length(d) > 1e-6f) SetRotation(math::LookRotation(d, worldUp));
}

void Transform::LookAt(const Transform& target, const Vector3& worldUp) {
    LookAt(target.position(), worldUp);
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    // The walk begins at the new parent itself, so being one's own parent is refused too, before
    // anything has changed.
    for (Transform* t = newParent; t; t = t->parent_)
        if (t == this) throw std::invalid_argument("a transform cannot become its own descendant");
    // The world pose must be read while the old parent is still linked, since it is derived from
    // it.
    Vector3 p = position();
    Quaternion r = rotation();
    Vector3 s = lossyScale();
    DetachFromParent();
    parent_ = newParent;
    if (parent_) parent_->children_.push_back(this);
    if (worldPositionStays) {
        SetPosition(p);
        SetRotation(r);
        Vector3 ps = parent_ ? parent_->lossyScale() : Vector3(1);
        // A world scale of 6 under a parent scale of 2 gives a local 3; under a zero parent axis
        // the world value is kept as the local one.
        auto safeDiv = [](float a, float b) { return b != 0.0f ? a / b : a; };
        localScale_ = {safeDiv(s.x, ps.x), safeDiv(s.y, ps.y), safeDiv(s.z, ps.z)};
    }
    // Covers the direct write to `localScale_` and the case where the world pose is not kept.
    Touch();
    owner_->OnParentChanged();
}

void Transform::DetachFromParent() {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent_ = nullptr;
}

void Transform::Touch() {
    stamp_ = owner_->GetWorld().NextTransformStamp();
    MarkChainChanged();
}

void Transform::MarkChainChanged() {
    // A new transform starts out marked, so its watcher hears nothing until the pose or stamp has
    // been read once.
    if (chainChanged_) return;
    chainChanged_ = true;
    if (watcher_) watcher_->ChainChanged(watchTag_);
    for (Transform* child : children_) child->MarkChainChanged();
}

uint64_t Transform::chainStamp() const {
    if (chainChanged_) {
        // Refreshes every marked ancestor on the way up, so an unmarked transform never sits below
        // a marked one. An own stamp of 5 under a parent chain at 9 gives 9.
        chainStamp_ = parent_ ? std::max(stamp_, parent_->chainStamp()) : stamp_;
        chainChanged_ = false;
        cached_ = 0;
    }
    return chainStamp_;
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

Transform& Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) throw std::out_of_range("child index out of range");
    return *children_[index];
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        // The first child of that name is taken without turning back: if two children are called A
        // and only the second holds B, "A/B" finds nothing.
        for (Transform* c : cur->children_)
            if (c->owner_->name() == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return const_cast<Transform*>(cur);
}

bool Transform::IsChildOf(const Transform& other) const {
    // Starts at this transform, so it counts as a child of itself.
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetAsFirstSibling() {
    if (!parent_) return;
    auto& s = parent_->children_;
    // Sibling order has no part in any pose, so no Touch is needed.
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    s.insert(s.begin(), this);
}

void Transform::SetAsLastSibling() {
    if (!parent_) return;
    auto& s = parent_->children_;
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    s.push_back(this);
}

}  // namespace vx
